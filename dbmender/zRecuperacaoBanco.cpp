#include "dbmender/zRecuperacaoBanco.h"

#include "dbmender/zArquivosTrabalho.h"
#include "dbmender/zDbMenderNomes.h"
#include "dbmender/zExecutarCapturando.h"
#include "shared/zDialogos.h"
#include "shared/zExcecao.h"

#include <QFile>

const QString TzRecuperacaoBanco::TextoInicial = QStringLiteral("Aguarde... tentanto recuperar.");

TzRecuperacaoBanco::TzRecuperacaoBanco(const TzContextoDbMender &_AContexto)
    : FContexto(_AContexto), FCaminhos(*_AContexto.Caminhos)
{}

void TzRecuperacaoBanco::ExigirBanco(const QString &_ABanco)
{
    if (EhBackup(_ABanco))
        throw EzErro(QStringLiteral("Este recurso só funciona para base de dados, não bakcups"));
}

QString TzRecuperacaoBanco::Validar(const QString &_ABanco)
{
    ExigirBanco(_ABanco);
    FCaminhos.FGDBcp = _ABanco;
    const TzLinhaFerramenta linha = LinhaValidacao(FContexto.Ferramentas, FCaminhos.FGDBcp);
    Registrar(linha.Registro());
    return ExecutarCapturando(linha);
}

QString TzRecuperacaoBanco::MensagemValidacao(const QString &_ASaidaGfix)
{
    if (!_ASaidaGfix.isEmpty())
        return QStringLiteral("Esta base está com problema. Prossiga a recuperação!\r\n\r\n") + _ASaidaGfix;
    return QStringLiteral("Nenhum erro detectado na base. Caso responda que há erro, o sistema realizará um backup e "
                          "restauração.");
}

QString TzRecuperacaoBanco::ResultadoGbak(const QString &_ASaida, const QString &_ALog)
{
    return _ASaida + ErrosDoLog(_ALog);
}

bool TzRecuperacaoBanco::TentarBackup(const QString &_AChaves, QString &_AResultado)
{
    const QString log = FCaminhos.FGBK + QStringLiteral(".log");
    // Um -y com log existente faz o gbak parar logo; uma falha aqui aparece no resultado.
    QFile::remove(log);
    ++FTentativa;
    const TzLinhaFerramenta linha = LinhaBackup(FContexto.Ferramentas, _AChaves, FCaminhos.FGDBcp, FCaminhos.FGBK);
    Registrar(QStringLiteral("Gbak backup tentativa(%1). Aguarde...").arg(FTentativa));
    Registrar(linha.Registro());
    FContexto.Log.Repintar();
    _AResultado = ResultadoGbak(ExecutarCapturando(linha), log);
    return _AResultado.isEmpty();
}

bool TzRecuperacaoBanco::Restaurar(const QString &_AChaves, const QString &_ATitulo, QString &_AResultado)
{
    // Um banco que já tinha esse nome não é apagado: vai para um nome livre.
    AfastarOuFalhar(FCaminhos.FGDBnw);
    ApagarComEspera(FCaminhos.FGDBnw + QStringLiteral(".log"));
    const TzLinhaFerramenta linha = LinhaRestauracao(FContexto.Ferramentas, _AChaves, FCaminhos.FGBK, FCaminhos.FGDBnw);
    Registrar(_ATitulo);
    Registrar(linha.Registro());
    FContexto.Log.Repintar();
    _AResultado = ResultadoGbak(ExecutarCapturando(linha), FCaminhos.FGDBnw + QStringLiteral(".log"));
    return _AResultado.isEmpty();
}

void TzRecuperacaoBanco::Recuperar(const QString &_ABanco)
{
    ExigirBanco(_ABanco);
    FContexto.Log.Substituir(TextoInicial);
    FContexto.Log.Repintar();
    FTentativa = 0;

    // Um backup anterior com o mesmo nome é guardado num nome livre, não apagado.
    FCaminhos.FGBK = NomeBackupRecuperacao(_ABanco);
    AfastarOuFalhar(FCaminhos.FGBK);

    // O resultado do conserto não é julgado: o backup é que diz se deu.
    const TzLinhaFerramenta conserto = LinhaConserto(FContexto.Ferramentas, FCaminhos.FGDBcp);
    Registrar(QStringLiteral("Gfix. Aguarde..."));
    Registrar(conserto.Registro());
    FContexto.Log.Repintar();
    ExecutarCapturando(conserto);

    QString resultado;
    if (!TentarBackup(QStringLiteral("-ignore"), resultado)
        && !TentarBackup(QStringLiteral("-ignore -garbage"), resultado)
        && !TentarBackup(QStringLiteral("-ignore -garbage -limbo"), resultado)) {
        Registrar(QString());
        Registrar(QStringLiteral("Impossível recuperar:\r\n\r\n") + resultado);
        return;
    }

    FCaminhos.FGDBnw = NomeBancoNovo(_ABanco);
    if (Restaurar(QStringLiteral("-c"), QStringLiteral("Gbak restaurar tentativa(1). Aguarde..."), resultado)) {
        const QString msg = QStringLiteral("Banco de dados restaurado em: ") + FCaminhos.FGDBnw;
        Registrar(QString());
        Registrar(msg);
        zDialogos::Informar(msg, zDialogos::Tipo::Simples);
        return;
    }

    // O que a tentativa 1 deixou pela metade é desta execução: pode ir embora.
    ApagarComEspera(FCaminhos.FGDBnw);
    Registrar(QString());
    Registrar(resultado);
    FContexto.Log.Repintar();
    FCaminhos.FGDBnw = NomeBancoSemIndices(_ABanco);
    if (Restaurar(
            QStringLiteral("-c -I"),
            QStringLiteral("Gbak restaurar tentativa(2) (Índices desativados) não deverá ser utilizada em produção. "
                           "Aguarde..."),
            resultado)) {
        const QString msg = QStringLiteral("Banco de dados poderá ser restaurado manualmente pelo suporte.");
        Registrar(QString());
        Registrar(msg);
        zDialogos::Informar(msg, zDialogos::Tipo::Simples);
        // Sem índices, só provou que o backup restaura; não pode ficar para uso.
        ApagarComEspera(FCaminhos.FGDBnw);
    } else {
        Registrar(QString());
        Registrar(QStringLiteral("Impossível restaurar backup:\r\n\r\n") + resultado);
    }
}
