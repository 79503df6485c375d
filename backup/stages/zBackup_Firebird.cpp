/*
 * Runs gbak for each base on the window and, when the restore box is checked, rebuilds the base
 * from the new backup. The old base is kept under another name until the restore ends well, and
 * returns to its place if gbak fails. A gbak failure ends a manual run with an exception; in
 * automatic mode it becomes a notice and the loop goes on to the next base. Failures to move or
 * delete a base throw EzErro in both modes.
 */
#include "backup/core/zBackup_U.h"

#include "backup/core/fraFbBase_U.h"
#include "backup/stages/zAlinharFerramentasFirebird.h"
#include "backup/stages/zBackupGbakComandos.h"
#include "platform/zCaminhos.h"
#include "platform/zCodificacao.h"
#include "platform/zConfiguracoes.h"
#include "platform/zFirebirdInstalacao.h"
#include "platform/zTravaArquivo.h"
#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"
#include "shared/zUtilConfig.h"
#include "shared/zUtilMini.h"
#include "shared/zUtilVersao.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <cerrno>

namespace {

const QString EtapaBackup = QStringLiteral("Backup");
const QString EtapaRestore = QStringLiteral("Restore");

// Só o fim do relatório interessa à mensagem; o de um restore grande tem megabytes.
constexpr qint64 BytesFimRelatorio = 16 * 1024;

QString FimDoRelatorio(const QString &_AArquivo)
{
    QFile f(_AArquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A report of 20000 bytes is read from byte 3616 on, since 20000 - 16384 = 3616; a shorter one
    // is read from the start. If the piece has no line break, indexOf gives -1 and nothing is cut.
    const qint64 inicio = qMax<qint64>(0, f.size() - BytesFimRelatorio);
    f.seek(inicio);
    QByteArray b = f.readAll();
    // Começo cortado no meio: a primeira linha fica de fora.
    if (inicio > 0)
        b.remove(0, b.indexOf('\n') + 1);
    return zCodificacao::DecodificarTexto(b);
}

// EBUSY gets its own text because the user can act on it by disconnecting the base.
QString MotivoFalhaArquivo(int _AErro)
{
    if (_AErro == EBUSY)
        return QStringLiteral("o banco está em uso (conectado ao servidor).");
    return TextoErroWindows(_AErro);
}

// O banco conectado não sai do lugar: a trava exclusiva dele está com o servidor.
void MoverBase(const QString &_ADe, const QString &_APara)
{
    // Zero means that the file was moved; any other value is the error code that goes into the
    // message.
    if (const int e = zTravaArquivo::MoverArquivoLivre(_ADe, _APara))
        throw EzErro(QStringLiteral("Não foi possível mover ") + _ADe + QStringLiteral(" para ") + _APara
                     + QStringLiteral(": ") + MotivoFalhaArquivo(e));
}

void ApagarBase(const QString &_AArquivo)
{
    if (const int e = zTravaArquivo::ApagarArquivoLivre(_AArquivo))
        throw EzErro(QStringLiteral("Não foi possível apagar ") + _AArquivo + QStringLiteral(": ")
                     + MotivoFalhaArquivo(e));
}

// exists() follows links and is false for a broken one, which still occupies the name; isSymLink()
// covers that case.
bool ExisteArquivo(const QString &_AArquivo)
{
    const QFileInfo i(_AArquivo);
    return i.exists() || i.isSymLink();
}

TzConexaoGbak ConexaoDoQuadro(const TfraFbBase &_AQuadro)
{
    // A senha verdadeira: a guardada enquanto a caixa mostra a máscara.
    return {_AQuadro.EditServidor->text(), _AQuadro.EditPorta->text(), _AQuadro.EditBase->text(),
            _AQuadro.EditUser->text(), _AQuadro.FSenha.isEmpty() ? _AQuadro.EditSenha->text() : _AQuadro.FSenha};
}

// Uma base da execução: o quadro, o nome do backup e o que as mensagens mostram.
class TzBackupBase
{
public:
    // Everything is read from the frame here, once, so the backup and the restore use the same
    // connection even if the boxes change in between. The text without the password is the one
    // shown in messages.
    TzBackupBase(TzfrmBackup &_AJanela, const TfraFbBase &_AQuadro)
        : FJanela(_AJanela),
          FConexao(ConexaoDoQuadro(_AQuadro)),
          FConexaoSemSenha(_AQuadro.AsText(false)),
          FArquivo(NomeArquivoBackupFirebird(_AQuadro.AsText(true), _AJanela.FDirDestino)),
          FSenhaPadrao(zConfiguracoes::SenhaAdministradorPadrao())
    {}

    QString Arquivo() const { return FArquivo; }

    void Executar()
    {
        // O gbak não grava o relatório (-y) por cima de um que exista.
        QFile::remove(FArquivo + QStringLiteral(".log"));
        const int status = Rodar(ComandoBackupGbak(FConexao, FArquivo, FSenhaPadrao));
        if (status != 0) {
            Falhar(EtapaBackup, status, FArquivo + QStringLiteral(".log"),
                   QStringLiteral("Falha ao realizar o backup Automático"),
                   QStringLiteral("Ocorreu uma falha ao realizar o backup Automático do sistema: \r\n"));
            return;
        }
        // Reached only with status 0, so a base is never replaced from a backup that gbak reported
        // as failed.
        if (FJanela.CheckBoxRestore->isChecked()) {
            Restaurar();
            return;
        }
        if (FJanela.FModoAutomatico)
            FJanela.GravarAviso(
                QStringLiteral("Backup realizado com sucesso"),
                QStringLiteral("O Backup Automático do sistema foi realizado com sucesso, nenhum problema "
                               "encontrado. "));
    }

private:
    // Both logs are cleared first so that Falhar shows the lines of this command only; call Falhar
    // before running another one. The callback ignores its stop flag, so it does not interrupt
    // gbak.
    int Rodar(const TzComandoGbak &_AComando)
    {
        FJanela.FLogCmd.clear();
        FJanela.FLogGBak.clear();
        return ExecutarProcessoSaida(
            _AComando.Programa, _AComando.Parametros,
            [this](const QString &_ALinha, bool &) { FJanela.RegistrarLinhaGbak(_ALinha); }, _AComando.Opcoes());
    }

    // Manual: o erro encerra a execução. Automático: aviso no banco e segue.
    void Falhar(const QString &_AEtapa, int _AStatus, const QString &_ARelatorio, const QString &_ATituloAviso,
                const QString &_AInicioAviso)
    {
        // The message joins the captured output with the end of the report file, which may be
        // missing and then adds nothing.
        const QString texto = TextoFalhaGbak(_AEtapa, _AStatus, FConexaoSemSenha,
                                             LogFalhaGbak(FJanela.FLogGBak, FimDoRelatorio(_ARelatorio)));
        // In manual mode nothing after the call to Falhar runs, so any cleanup must come before
        // it. In automatic mode it returns, and the caller has to leave by itself.
        if (!FJanela.FModoAutomatico)
            throw EzErro(texto);
        FJanela.GravarAviso(_ATituloAviso, _AInicioAviso + texto);
    }

    void Restaurar()
    {
        const QString base = FConexao.Base;
        const QString velha = NomeBaseVelha(base);
        const bool pausado = ConfigGlobal().MalveroBakcupPausado();
        if (pausado)
            MostrarMensagem(QStringLiteral("Criar Base velha ") + velha);
        // Frees the name for gbak to create the new base. If the move fails, the exception leaves
        // before the restore starts and the base has not been replaced.
        MoverBase(base, velha);

        // The restore report sits beside the base, while the backup report sits beside the backup
        // file. An old one is removed for the same reason as in Executar.
        const QString relatorio = base + QStringLiteral(".log");
        QFile::remove(relatorio);
        const TzComandoGbak comando = ComandoRestoreGbak(FConexao, FArquivo, FSenhaPadrao);
        if (pausado)
            MostrarMensagem(QStringLiteral("Restaurar \r\nBase: ") + FArquivo + QStringLiteral("\r\n")
                            + QStringLiteral("Backup: ") + comando.Exibicao);
        const int status = Rodar(comando);
        if (status != 0) {
            // A base criada pela metade sai; a velha volta ao seu nome.
            if (ExisteArquivo(base))
                ApagarBase(base);
            // The partial base has to be gone before this move, which needs the name free, and the
            // move comes before Falhar, which may throw and would leave the old base under the
            // other name.
            MoverBase(velha, base);
            Falhar(EtapaRestore, status, relatorio, QStringLiteral("Falha ao realizar o Restore Automático"),
                   QStringLiteral("Ocorreu uma falha ao realizar o Restore Automático do sistema: \r\n"));
            return;
        }
        // Only now, with the restore finished at status 0, is the old base no longer needed.
        if (ExisteArquivo(velha))
            ApagarBase(velha);
        if (FJanela.FModoAutomatico)
            FJanela.GravarAviso(
                QStringLiteral("Backup e restauração realizados com sucesso"),
                QStringLiteral("O Backup e restauração Automáticos do sistema foram realizados com sucesso, "
                               "nenhum problema encontrado. "));
    }

    // A reference, so the window must outlive this object; here each object lives for one turn of
    // the loop in BackupFirebird.
    TzfrmBackup &FJanela;
    const TzConexaoGbak FConexao;
    const QString FConexaoSemSenha;
    const QString FArquivo;
    const QString FSenhaPadrao;
};

} // namespace

QStringList TzfrmBackup::BackupFirebird()
{
    QDir().mkpath(FDirDestino + QStringLiteral("Firebird/"));
    const QList<TfraFbBase *> bases = Bases();
    ProgressBarzBackup->setMaximum(bases.size());

    // Done once, before the first gbak starts, and not again for each base.
    AlinharFerramentasFirebird(VersaoArquivo(QLatin1String(zFirebirdInstalacao::NomeClienteFirebird)),
                               zCaminhos::DirPrograma(), zFirebirdInstalacao::DiretorioInstanciaFirebird());

    QStringList arquivos;
    for (qsizetype i = 0; i < bases.size(); ++i) {
        Label7->setText(QStringLiteral("GBAK: ") + bases[i]->EditBase->text());
        Label7->repaint();
        // A new object for each base, so no connection or file name passes from one to the next.
        // If Executar throws, the loop ends and the list of files is not returned.
        TzBackupBase b(*this, *bases[i]);
        b.Executar();
        // Também o de uma falha avisada no modo automático.
        arquivos << b.Arquivo();
        // The bar counts finished bases, also those whose failure became a notice: with three
        // bases it goes 1, 2, 3.
        ProgressBarzBackup->setValue(int(i + 1));
    }
    return arquivos;
}
