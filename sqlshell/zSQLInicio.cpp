/*
 * Starts the SQL executor, runs it and takes it down, handing the modules around through global
 * pointers. IniciarZSQL builds them in order of need, and the rights check comes last because it
 * asks zDMDireitoUsuario. A failed step just returns false and leaves what was built to
 * FinalizarZSQL, which ExecutarZSQL triggers on every way out.
 */
#include "sqlshell/zSQLInicio.h"

#include "shared/zDialogos.h"
#include "sqlshell/framework/zAnonimizacao.h"
#include "sqlshell/framework/zChecarMidas.h"
#include "sqlshell/framework/zDMConexao.h"
#include "sqlshell/framework/zDMDBXDataModel.h"
#include "sqlshell/framework/zDMDireitoUsuario.h"
#include "sqlshell/framework/zDMImage.h"
#include "sqlshell/framework/zDMSQLDataSet.h"
#include "sqlshell/framework/zFrmSQL.h"
#include "sqlshell/framework/zMessageDlg.h"
#include "sqlshell/zFrmSQLSplash_U.h"

#include <QApplication>

TzFrmLoginClass zFrmLoginClass = nullptr;

namespace {

void recusar()
{
    zMessageDlg(QString::fromUtf8(MensagemSemDireito), zDialogos::Tipo::Aviso, {QStringLiteral("Ok")}, 0);
}

bool temDireito()
{
    if (!zDMDireitoUsuario->UsuarioCadastrado())
        return false;
    if (zDMDireitoUsuario->Administrador())
        return true;
    // Others need this right to be exactly '8'; an unregistered user was refused above.
    return zDMDireitoUsuario->PegarDireito(QString::fromLatin1(DireitoZSQL)) == QLatin1Char('8');
}

template <class T> void liberar(QPointer<T> &_AGlobal)
{
    // A QPointer is already null if its object was destroyed elsewhere, so the delete then does
    // nothing.
    delete _AGlobal.data();
    _AGlobal = nullptr;
}

} // namespace

bool IniciarZSQL()
{
    zDialogos::DefinirTituloAplicacao(QString::fromUtf8(TituloZSQL));
    if (!ChecarMidas())
        return false;
    zDMImage = new TzDMImage(qApp);
    zFrmSQLSplash = new TzFrmSQLSplash();
    if (zFrmSQLSplash)
        zFrmSQLSplash->show();
    zFrmLoginClass = &TzFrmLoginMalvero::Criar;
    zDMConexao = new TzDMConexao(qApp, zFrmLoginClass);
    if (!zDMConexao->Conexao().isOpen())
        return false;
    zDMSQLDataSet = new TzDMSQLDataSet(qApp);
    ProcessarAnonimizacoesCMD();
    zDMDBXDataModel = new TzDMDBXDataModel(qApp);
    zDMDireitoUsuario = new TzDMDireitoUsuario(qApp);
    if (temDireito())
        zFrmSQL = new TzFrmSQL();
    else
        recusar();
    return zFrmSQL != nullptr;
}

void FinalizarZSQL()
{
    liberar(zFrmSQL);
    liberar(zDMDireitoUsuario);
    liberar(zDMDBXDataModel);
    liberar(zDMSQLDataSet);
    liberar(zDMConexao);
    liberar(zFrmSQLSplash);
    liberar(zDMImage);
}

int ExecutarZSQL()
{
    struct Liberacao
    {
        ~Liberacao() { FinalizarZSQL(); }
    } liberacao;
    // The exit code is computed before liberacao is destroyed, while zDMConexao still exists. If
    // ChecarMidas failed it is null, giving 0.
    if (!IniciarZSQL())
        return zDMConexao && zDMConexao->TentativasEsgotadas() ? 1 : 0;
    zFrmSQL->show();
    return QApplication::exec();
}
