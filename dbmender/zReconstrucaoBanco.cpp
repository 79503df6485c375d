#include "dbmender/zReconstrucaoBanco.h"

#include "dbmender/zArquivosTrabalho.h"
#include "dbmender/zDbMenderNomes.h"
#include "dbmender/zExecutarCapturando.h"
#include "dbmender/zRecuperacaoBanco.h"
#include "platform/zTravaArquivo.h"
#include "shared/zDialogos.h"
#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"

#include <QDateTime>
#include <QLocale>

TzReconstrucaoBanco::TzReconstrucaoBanco(const TzContextoDbMender &_AContexto)
    : FContexto(_AContexto), FCaminhos(*_AContexto.Caminhos)
{}

QString TzReconstrucaoBanco::DataHora()
{
    const QDateTime agora = QDateTime::currentDateTime();
    return QLocale::system().toString(agora.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + agora.time().toString(QStringLiteral("HH:mm:ss"));
}

void TzReconstrucaoBanco::Anunciar(const QString &_ALegendaBotao)
{
    Registrar(QString());
    Registrar(_ALegendaBotao + QLatin1Char(' ') + DataHora());
}

QString TzReconstrucaoBanco::Rodar(const TzLinhaFerramenta &_ALinha, const QString &_ALog)
{
    Registrar(_ALinha.Registro());
    FContexto.Log.Repintar();
    return TzRecuperacaoBanco::ResultadoGbak(ExecutarCapturando(_ALinha), _ALog);
}

void TzReconstrucaoBanco::Executar(const QString &_ATexto, bool _ACopiaSegura)
{
    FCaminhos.FGDBcp = _ATexto;
    const TzTipoEntrada tipo = ClassificarEntrada(_ATexto);
    switch (tipo) {
    case TzTipoEntrada::ArquivoInexistente: {
        const QString msg = QStringLiteral("Arquivo não existe: ") + _ATexto;
        Registrar(msg);
        FContexto.Log.Repintar();
        zDialogos::MostrarErro(msg);
        return;
    }
    case TzTipoEntrada::BackupRemoto:
        throw EzErro(QStringLiteral("não é possível restaurar um backup remoto"));
    case TzTipoEntrada::BackupLocal:
        FCaminhos.FGBK = _ATexto;
        FCaminhos.FGDBcp = NomeBancoDoBackup(_ATexto);
        FCaminhos.FGDBnw = FCaminhos.FGDBcp;
        break;
    case TzTipoEntrada::BancoLocal:
    case TzTipoEntrada::BancoRemoto: {
        FCaminhos.FGBK = tipo == TzTipoEntrada::BancoRemoto ? NomeBackupRemoto(_ATexto, FContexto.DirPrograma)
                                                            : NomeBackupReconstrucao(_ATexto);
        // Backup e log anteriores vão para nomes livres; se não der, o gbak é que reclama.
        AfastarParaNomeLivre(FCaminhos.FGBK);
        AfastarParaNomeLivre(FCaminhos.FGBK + QStringLiteral(".log"));
        Registrar(QStringLiteral("Gbak backup. Aguarde..."));
        const QString resultado = Rodar(LinhaBackup(FContexto.Ferramentas, QString(), FCaminhos.FGDBcp, FCaminhos.FGBK),
                                        FCaminhos.FGBK + QStringLiteral(".log"));
        if (!resultado.isEmpty()) {
            const QString msg = QStringLiteral("Impossível fazer backup:\r\n\r\n") + resultado;
            Registrar(QString());
            Registrar(msg);
            zDialogos::MostrarErro(msg);
            return;
        }
        Registrar(QString());
        Registrar(QStringLiteral("Backup em ") + FCaminhos.FGBK);
        break;
    }
    }

    const bool moverAntigo = tipo == TzTipoEntrada::BancoLocal && !_ACopiaSegura;
    if (tipo == TzTipoEntrada::BancoRemoto)
        FCaminhos.FGDBnw = NomeBancoRestauradoRemoto(FCaminhos.FGBK);
    else if (tipo == TzTipoEntrada::BancoLocal)
        FCaminhos.FGDBnw = _ACopiaSegura ? ProximoNomeLivre(_ATexto) : NomeBancoVelho(_ATexto);
    AfastarOuFalhar(FCaminhos.FGDBnw);
    if (moverAntigo) {
        // O banco conectado no servidor não sai do lugar (a trava dele está tomada).
        if (const int erro = zTravaArquivo::MoverArquivoLivre(_ATexto, FCaminhos.FGDBnw))
            throw EzErro(TextoErroWindows(erro));
        Registrar(QString());
        Registrar(QStringLiteral("Arquivo original em:") + FCaminhos.FGDBnw);
        FCaminhos.FGDBnw = _ATexto;
    }
    AfastarParaNomeLivre(FCaminhos.FGDBnw + QStringLiteral(".log"));

    Registrar(QString());
    Registrar(QStringLiteral("Gbak restaurar. Aguarde..."));
    const QString resultado =
        Rodar(LinhaRestauracao(FContexto.Ferramentas, QStringLiteral("-c"), FCaminhos.FGBK, FCaminhos.FGDBnw),
              FCaminhos.FGDBnw + QStringLiteral(".log"));
    QString msg;
    if (!resultado.isEmpty())
        msg = QStringLiteral("Impossível recuperar:\r\n\r\n") + resultado;
    else
        msg = QStringLiteral("Banco de dados reconstruido em: ") + FCaminhos.FGDBnw;
    Registrar(QString());
    Registrar(msg);
    Registrar(QStringLiteral(" fim ") + DataHora());
    if (!resultado.isEmpty())
        zDialogos::MostrarErro(msg);
    else
        zDialogos::Informar(msg, zDialogos::Tipo::Simples);
}
