#include "dbmender/zRecuperacaoBanco.h"

#include "dbmender/zArquivosTrabalho.h"
#include "dbmender/zBancoEmUso.h"
#include "dbmender/zContagemGstat.h"
#include "dbmender/zCopiaTrabalho.h"
#include "dbmender/zDbMenderNomes.h"
#include "dbmender/zExecutarCapturando.h"
#include "dbmender/zRecuperacaoAvancada.h"
#include "dbmender/zRelatorioBanco.h"
#include "dbmender/zRestauracaoSegura.h"
#include "shared/zDialogos.h"
#include "shared/zExcecao.h"

#include <QFile>

const QString TzRecuperacaoBanco::TextoInicial = QStringLiteral("Aguarde... tentanto recuperar.");

TzRecuperacaoBanco::TzRecuperacaoBanco(const TzContextoDbMender &_AContexto)
    : FContexto(_AContexto), FCaminhos(*_AContexto.Caminhos), FMovimentos(_AContexto.Log)
{}

void TzRecuperacaoBanco::ExigirBanco(const QString &_ABanco)
{
    if (EhBackup(_ABanco))
        throw EzErro(QStringLiteral("Este recurso só funciona para base de dados, não bakcups"));
}

QString TzRecuperacaoBanco::Validar(const QString &_ABanco)
{
    ExigirBanco(_ABanco);
    // Antes da recusa: uma ação seguinte nunca trabalha num banco escolhido antes.
    FCaminhos.FGDBcp = _ABanco;
    // O gfix abrindo direto um banco aberto pelo servidor acusaria um dano que não há.
    ExigirBancoLivre(_ABanco);
    // Toda conexão regrava o cabeçalho do arquivo: o gfix lê uma cópia, e o original não muda.
    const TzCopiaTrabalho copia(_ABanco);
    Registrar(copia.LinhaRegistro());
    const TzLinhaFerramenta linha = LinhaValidacao(FContexto.Ferramentas, copia.Caminho());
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

bool TzRecuperacaoBanco::TentarBackup(const QString &_AChaves, QString &_AResultado)
{
    const QString log = FCaminhos.FGBK + QStringLiteral(".log");
    // Um -y com log existente faz o gbak parar logo; uma falha aqui aparece no resultado.
    QFile::remove(log);
    ++FTentativa;
    const TzLinhaFerramenta linha = LinhaBackup(FContexto.Ferramentas, _AChaves, FLido, FCaminhos.FGBK);
    Registrar(QStringLiteral("Gbak backup tentativa(%1). Aguarde...").arg(FTentativa));
    _AResultado = RodarGbak(FContexto, linha, log);
    return _AResultado.isEmpty();
}

bool TzRecuperacaoBanco::Restaurar(const QString &_AChaves, const QString &_ATitulo, QString &_AResultado)
{
    ApagarComEspera(FCaminhos.FGDBnw + QStringLiteral(".log"));
    TzPedidoRestauracao pedido;
    pedido.Chaves = _AChaves;
    pedido.Titulo = _ATitulo;
    pedido.Backup = FCaminhos.FGBK;
    pedido.Alvo = FCaminhos.FGDBnw;
    // O banco novo vai servir a quem usava o danificado.
    pedido.Modelo = FCaminhos.FGDBcp;
    // O que uma tentativa deixou pela metade é desta execução: vai embora.
    pedido.GuardarFalha = false;
    _AResultado = RestaurarNoLugar(FContexto, FMovimentos, pedido).Resultado;
    return _AResultado.isEmpty();
}

void TzRecuperacaoBanco::Informar(const QString &_AMensagem) const
{
    zDialogos::Informar(_AMensagem + FMovimentos.Texto(), zDialogos::Tipo::Simples);
}

TzRecuperacaoBanco::Resultado TzRecuperacaoBanco::Recuperar(const QString &_ABanco)
{
    ExigirBanco(_ABanco);
    // Sempre o banco da caixa: o de uma validação anterior (talvez recusada) pode ser outro.
    FCaminhos.FGDBcp = _ABanco;
    // O conserto e o backup direto no arquivo não podem correr com o servidor usando o banco.
    ExigirBancoLivre(_ABanco);
    FContexto.Log.Substituir(TextoInicial);
    FContexto.Log.Repintar();
    FTentativa = 0;

    // Um backup anterior com o mesmo nome é guardado num nome livre, não apagado.
    FCaminhos.FGBK = NomeBackupRecuperacao(_ABanco);
    FMovimentos.Afastar(FCaminhos.FGBK);

    // O original danificado só é lido: o conserto e o backup correm numa cópia, que sai no fim.
    const TzCopiaTrabalho copia(_ABanco);
    FLido = copia.Caminho();
    Registrar(copia.LinhaRegistro());
    // O que as páginas de dados tinham antes do conserto: a medida do que se perdeu.
    FNoArquivo = ContarNoArquivo(FContexto.Ferramentas, FLido);
    if (FNoArquivo.isEmpty())
        Registrar(QStringLiteral("O gstat -r não leu o arquivo danificado: o relatório compara só o backup e o banco "
                                 "novo."));

    // O resultado do conserto não é julgado: o backup é que diz se deu.
    const TzLinhaFerramenta conserto = LinhaConserto(FContexto.Ferramentas, FLido);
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
        return Resultado::Falhou;
    }

    FCaminhos.FGDBnw = NomeBancoNovo(_ABanco);
    if (Restaurar(QStringLiteral("-c"), QStringLiteral("Gbak restaurar tentativa(1). Aguarde..."), resultado)) {
        const TzRelatorioRecuperacao relatorio =
            RelatarBanco(FContexto, FCaminhos.FGDBnw, FCaminhos.FGBK + QStringLiteral(".log"), {}, FNoArquivo);
        QString msg = QStringLiteral("Banco de dados restaurado em: ") + FCaminhos.FGDBnw;
        Registrar(QString());
        Registrar(msg);
        if (relatorio.ComPerdas()) {
            // Perda não é sucesso: a caixa e o log dizem onde faltam registros.
            const QString perdas = QStringLiteral("Atenção: a recuperação perdeu registros em: ")
                                   + relatorio.Perdas().join(QStringLiteral("; "));
            Registrar(perdas);
            zDialogos::Informar(msg + QStringLiteral("\r\n\r\n") + perdas + FMovimentos.Texto(),
                                zDialogos::Tipo::Aviso);
            return Resultado::ComPerdas;
        }
        Informar(msg);
        return Resultado::Restaurado;
    }

    Registrar(QString());
    Registrar(resultado);
    FContexto.Log.Repintar();
    const QString falhaNormal = resultado;
    // O log desta restauração fica: sem contagens no log do backup, a oferta se apoia nele.
    const QString logFalhaNormal = FCaminhos.FGDBnw + QStringLiteral(".log");
    FCaminhos.FGDBnw = NomeBancoSemIndices(_ABanco);
    if (Restaurar(
            QStringLiteral("-c -I"),
            QStringLiteral("Gbak restaurar tentativa(2) (Índices desativados) não deverá ser utilizada em produção. "
                           "Aguarde..."),
            resultado)) {
        const QString msg = QStringLiteral("Banco de dados poderá ser restaurado manualmente pelo suporte.");
        const QString onde = QStringLiteral("Os dados recuperados estão no backup ") + FCaminhos.FGBK
                             + QStringLiteral(" (log: ") + FCaminhos.FGBK + QStringLiteral(".log).");
        Registrar(QString());
        Registrar(msg);
        Registrar(onde);
        Informar(msg + QStringLiteral("\r\n") + onde);
        // Sem índices, só provou que o backup restaura; não pode ficar para uso.
        ApagarComEspera(FCaminhos.FGDBnw);
        TzRecuperacaoAvancada(FContexto, FMovimentos).Oferecer(_ABanco, FCaminhos.FGBK, logFalhaNormal, falhaNormal);
        return Resultado::SoBackup;
    }
    Registrar(QString());
    Registrar(QStringLiteral("Impossível restaurar backup:\r\n\r\n") + resultado);
    return Resultado::Falhou;
}
