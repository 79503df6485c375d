#include "dbmender/zReconstrucaoBanco.h"

#include "dbmender/zBancoEmUso.h"
#include "dbmender/zConferirVersoes.h"
#include "dbmender/zCopiaTrabalho.h"
#include "dbmender/zRecuperacaoAvancada.h"
#include "dbmender/zRelatorioBanco.h"
#include "dbmender/zRestauracaoSegura.h"
#include "platform/zNomeTemporario.h"
#include "shared/zDialogos.h"
#include "shared/zExcecao.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <optional>

const QString TzReconstrucaoBanco::RecusaCopiaRemota =
    QStringLiteral("A cópia segura de um banco remoto não é feita: ela ficaria na pasta do programa, longe do "
                   "banco. Faça a cópia segura no servidor, com o caminho local do banco: ");

TzReconstrucaoBanco::TzReconstrucaoBanco(const TzContextoDbMender &_AContexto)
    : FContexto(_AContexto), FCaminhos(*_AContexto.Caminhos), FMovimentos(_AContexto.Log)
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

bool TzReconstrucaoBanco::Acao(const QString &_ALegendaBotao, const QString &_ATexto, bool _ACopiaSegura)
{
    Anunciar(_ALegendaBotao);
    // Checked before any file is moved or any tool runs, so a mismatch leaves everything as it
    // was.
    if (!ConferirVersoes(FContexto.Ferramentas.Gfix, FContexto.Ferramentas.Gbak)) {
        Registrar(QStringLiteral("Versão incorreta."));
        return false;
    }
    return Executar(_ATexto, _ACopiaSegura);
}

bool TzReconstrucaoBanco::FazerBackup(TzTipoEntrada _ATipo, const QString &_ATexto)
{
    FCaminhos.FGBK = _ATipo == TzTipoEntrada::BancoRemoto ? NomeBackupRemoto(_ATexto, FContexto.DirPrograma)
                                                          : NomeBackupReconstrucao(_ATexto);
    // Backup e log anteriores vão para nomes livres; se não der, o gbak é que reclama.
    FMovimentos.AfastarSeDer(FCaminhos.FGBK);
    FMovimentos.AfastarSeDer(FCaminhos.FGBK + QStringLiteral(".log"));
    // Sem -ignore nem conserto, e dito no log: a reconstrução é para um banco sem erros, e um
    // backup que falha aqui não perde nada em silêncio; um banco danificado vai pela recuperação.
    Registrar(QStringLiteral("Sem -ignore nem gfix -mend: a reconstrução é para um banco sem erros; um banco "
                             "danificado vai pelo \"Arrumar\" (--recuperar), que trabalha numa cópia e conta o "
                             "que perdeu."));
    Registrar(QStringLiteral("Gbak backup. Aguarde..."));
    const QStringList feitos{FCaminhos.FGBK, FCaminhos.FGBK + QStringLiteral(".log")};
    QList<bool> existiam;
    for (const QString &f : feitos)
        existiam << ArquivoExiste(f);
    // Toda conexão regrava o cabeçalho do arquivo: o gbak de um banco local lê uma cópia, e o
    // original (que a cópia segura deixa onde está, e a reconstrução guarda em ...VELHO) não muda.
    std::optional<TzCopiaTrabalho> copia;
    if (_ATipo == TzTipoEntrada::BancoLocal) {
        copia.emplace(FCaminhos.FGDBcp);
        Registrar(copia->LinhaRegistro());
    }
    const QString lido = copia ? copia->Caminho() : FCaminhos.FGDBcp;
    const QString resultado = RodarGbak(FContexto, LinhaBackup(FContexto.Ferramentas, QString(), lido, FCaminhos.FGBK),
                                        FCaminhos.FGBK + QStringLiteral(".log"));
    if (!resultado.isEmpty()) {
        // O backup remoto vai para a pasta do programa: o que uma falha deixou lá (servidor fora
        // do ar) sai; só o que não existia antes, e o texto do erro já foi lido.
        if (_ATipo == TzTipoEntrada::BancoRemoto)
            for (qsizetype i = 0; i < feitos.size(); ++i)
                if (!existiam[i])
                    QFile::remove(feitos[i]);
        const QString msg = QStringLiteral("Impossível fazer backup:\r\n\r\n") + resultado;
        Registrar(QString());
        Registrar(msg);
        zDialogos::MostrarErro(msg + FMovimentos.Texto());
        return false;
    }
    Registrar(QString());
    Registrar(QStringLiteral("Backup em ") + FCaminhos.FGBK);
    return true;
}

bool TzReconstrucaoBanco::Executar(const QString &_ATexto, bool _ACopiaSegura)
{
    FCaminhos.FGDBcp = _ATexto;
    const TzTipoEntrada tipo = ClassificarEntrada(_ATexto);
    QString destinoAntigo;
    // A cópia segura de um banco remoto ficaria na pasta do programa, longe do banco.
    if (tipo == TzTipoEntrada::ArquivoInexistente || (tipo == TzTipoEntrada::BancoRemoto && _ACopiaSegura)) {
        const QString msg = tipo == TzTipoEntrada::BancoRemoto ? RecusaCopiaRemota + _ATexto
                                                               : QStringLiteral("Arquivo não existe: ") + _ATexto;
        Registrar(msg);
        FContexto.Log.Repintar();
        FRecusado = true;
        zDialogos::MostrarErro(msg);
        return false;
    }
    switch (tipo) {
    case TzTipoEntrada::ArquivoInexistente:
        break;
    case TzTipoEntrada::BackupRemoto:
        throw EzErro(QStringLiteral("não é possível restaurar um backup remoto"));
    case TzTipoEntrada::BackupLocal:
        FCaminhos.FGBK = _ATexto;
        FCaminhos.FGDBcp = NomeBancoDoBackup(_ATexto);
        FCaminhos.FGDBnw = FCaminhos.FGDBcp;
        // O banco que está no caminho vai sair dele: não pode estar aberto no servidor.
        ExigirBancoLivre(FCaminhos.FGDBnw);
        destinoAntigo = NomeAntesDaRestauracao(FCaminhos.FGDBnw);
        break;
    case TzTipoEntrada::BancoLocal:
        // O gbak abrindo o arquivo direto falharia num banco aberto pelo servidor.
        ExigirBancoLivre(_ATexto);
        [[fallthrough]];
    case TzTipoEntrada::BancoRemoto:
        if (!FazerBackup(tipo, _ATexto))
            return false;
        break;
    }

    // Alvo da restauração e para onde vai o banco que o ocupa, só depois do sucesso.
    if (tipo == TzTipoEntrada::BancoRemoto)
        FCaminhos.FGDBnw = NomeBancoRestauradoRemoto(FCaminhos.FGBK);
    else if (tipo == TzTipoEntrada::BancoLocal && _ACopiaSegura)
        FCaminhos.FGDBnw = NomeCopiaSegura(_ATexto);
    else if (tipo == TzTipoEntrada::BancoLocal) {
        destinoAntigo = NomeBancoVelho(_ATexto);
        FCaminhos.FGDBnw = _ATexto;
    }
    FMovimentos.AfastarSeDer(FCaminhos.FGDBnw + QStringLiteral(".log"));
    // Restaurações mortas no meio deixaram o banco pela metade num nome temporário: sai, se é
    // do usuário e ninguém o usa.
    zNomeTemporario::RemoverSobras(QFileInfo(FCaminhos.FGDBnw).absolutePath());

    Registrar(QString());
    TzPedidoRestauracao pedido;
    pedido.Chaves = QStringLiteral("-c");
    pedido.Titulo = QStringLiteral("Gbak restaurar. Aguarde...");
    pedido.Backup = FCaminhos.FGBK;
    pedido.Alvo = FCaminhos.FGDBnw;
    pedido.DestinoAntigo = destinoAntigo;
    // A cópia de um banco local serve a quem usava o original; um remoto não tem arquivo aqui.
    if (tipo != TzTipoEntrada::BancoRemoto)
        pedido.Modelo = FCaminhos.FGDBcp;
    const TzResultadoRestauracao r = RestaurarNoLugar(FContexto, FMovimentos, pedido);
    if (!r.Ok()) {
        QString msg = QStringLiteral("Impossível recuperar:\r\n\r\n") + r.Resultado;
        Registrar(QString());
        Registrar(msg);
        // O banco que estava no alvo não saiu do lugar; o parcial tem um nome que diz que falhou.
        if (ArquivoExiste(FCaminhos.FGDBnw))
            msg += QStringLiteral("\r\n\r\nO banco ") + FCaminhos.FGDBnw + QStringLiteral(" ficou como estava.");
        if (!r.Falhou.isEmpty()) {
            const QString parcial = QStringLiteral("Restauração incompleta guardada em: ") + r.Falhou;
            Registrar(parcial);
            msg += QStringLiteral("\r\n\r\n") + parcial;
        }
        Concluir(msg, false);
        TzRecuperacaoAvancada(FContexto, FMovimentos)
            .Oferecer(FCaminhos.FGDBnw, FCaminhos.FGBK, FCaminhos.FGDBnw + QStringLiteral(".log"), r.Resultado);
        return false;
    }
    if (tipo == TzTipoEntrada::BancoLocal && !_ACopiaSegura) {
        Registrar(QString());
        Registrar(QStringLiteral("Arquivo original em:") + r.Antigo);
    }
    const TzRelatorioRecuperacao relatorio =
        RelatarBanco(FContexto, FCaminhos.FGDBnw, FCaminhos.FGBK + QStringLiteral(".log"));
    FComPerdas = relatorio.ComPerdas();
    QString msg = QStringLiteral("Banco de dados reconstruido em: ") + FCaminhos.FGDBnw;
    if (FComPerdas)
        msg += QStringLiteral("\r\n\r\nAtenção: o banco novo perdeu registros em: ")
               + relatorio.Perdas().join(QStringLiteral("; "));
    Concluir(msg, true);
    return true;
}

void TzReconstrucaoBanco::Concluir(const QString &_AMensagem, bool _AOk)
{
    // On failure Executar has already logged the message, so only the closing time is added to the
    // log.
    if (_AOk) {
        Registrar(QString());
        Registrar(_AMensagem);
    }
    Registrar(QStringLiteral(" fim ") + DataHora());
    if (_AOk)
        zDialogos::Informar(_AMensagem + FMovimentos.Texto(), zDialogos::Tipo::Simples);
    else
        zDialogos::MostrarErro(_AMensagem + FMovimentos.Texto());
}
