#include "backup/firebird/zEtapaFirebird.h"

#include "backup/firebird/zSaidaGbak.h"
#include "platform/zCodificacao.h"
#include "platform/zErroSistema.h"
#include "platform/zNomeTemporario.h"
#include "platform/zPastaPrivada.h"
#include "platform/zTravaArquivo.h"
#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"
#include "shared/zUtilMini.h"
#include "shared/zUtilProcesso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    const qint64 inicio = qMax<qint64>(0, f.size() - BytesFimRelatorio);
    f.seek(inicio);
    QByteArray b = f.readAll();
    // Começo cortado no meio: a primeira linha fica de fora.
    if (inicio > 0)
        b.remove(0, b.indexOf('\n') + 1);
    return zCodificacao::DecodificarTexto(b);
}

QString MotivoFalhaArquivo(int _AErro)
{
    if (_AErro == EBUSY)
        return QStringLiteral("o banco está em uso (conectado ao servidor).");
    return TextoErroWindows(_AErro);
}

// O banco conectado não sai do lugar: a trava exclusiva dele está com o servidor.
void MoverBase(const QString &_ADe, const QString &_APara)
{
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

// O restore não começa quando a troca do fim não poderia acontecer: sem a base, com uma
// "velha" que sobrou, ou com a base conectada ao servidor.
void ConferirAntesDoRestore(const QString &_ABase, const QString &_AVelha)
{
    int e = 0;
    if (!QFileInfo::exists(_ABase))
        e = ENOENT;
    else if (QFileInfo::exists(_AVelha) || QFileInfo(_AVelha).isSymLink())
        e = EEXIST;
    else if (const zTravaArquivo::TzTravaExclusiva trava(_ABase); !trava.Obtida())
        e = trava.Erro();
    if (e != 0)
        throw EzErro(QStringLiteral("Não foi possível mover ") + _ABase + QStringLiteral(" para ") + _AVelha
                     + QStringLiteral(": ") + MotivoFalhaArquivo(e));
}

// Um nome que não existe na pasta da base, para o gbak criar; no padrão dos temporários, que
// diz a quem vier depois que é sobra de uma execução interrompida.
QString NomeLivreAoLado(const QString &_ABase)
{
    const QFileInfo base(_ABase);
    for (;;) {
        const QString c = base.absolutePath() + QLatin1Char('/') + zNomeTemporario::NovoNome(base.fileName());
        if (!QFileInfo::exists(c) && !QFileInfo(c).isSymLink())
            return c;
    }
}

// O restore que uma execução morta deixou pela metade ao lado da base sai antes do novo; um
// que o servidor ainda tem aberto (outra execução restaurando agora) fica.
void RemoverRestoresInterrompidos(const QString &_ABase)
{
    const QFileInfo base(_ABase);
    const QString fim = QLatin1Char('-') + base.fileName();
    for (const QString &n : QDir(base.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (zNomeTemporario::EhTemporario(n) && n.endsWith(fim))
            zTravaArquivo::ApagarArquivoLivre(base.absolutePath() + QLatin1Char('/') + n);
}

void Trocar(const QString &_ANova, const QString &_ABase)
{
    if (const int e = zTravaArquivo::TrocarArquivoLivre(_ANova, _ABase)) {
        // Sem a troca a restaurada não serve: a base de sempre fica, a nova sai.
        zTravaArquivo::ApagarArquivoLivre(_ANova);
        throw EzErro(QStringLiteral("Não foi possível trocar ") + _ABase + QStringLiteral(" pela restaurada ") + _ANova
                     + QStringLiteral(": ") + MotivoFalhaArquivo(e));
    }
}

bool ExisteArquivo(const QString &_AArquivo)
{
    const QFileInfo i(_AArquivo);
    return i.exists() || i.isSymLink();
}

// Uma base da execução: a conexão, o nome do backup e o que as mensagens mostram.
class TzBackupBase
{
public:
    TzBackupBase(const TzContextoFirebird &_AContexto, const TzConexaoGbak &_AConexao)
        : FContexto(_AContexto),
          FConexao(_AConexao),
          FArquivo(NomeArquivoBackupFirebird(_AConexao.Texto(true), _AContexto.Etapa.DirDestino))
    {}

    QString Arquivo() const { return FArquivo; }

    void Executar()
    {
        // Numa pasta privada nova o gbak não encontra relatório (-y) antigo nem link plantado.
        TzSaidaGbak saida(FArquivo);
        const int status = Rodar(ComandoBackupGbak(FConexao, saida.Arquivo(), FContexto.SenhaPadrao));
        saida.Concluir(status == 0);
        if (status != 0) {
            Falhar(EtapaBackup, status, FArquivo + QStringLiteral(".log"),
                   QStringLiteral("Falha ao realizar o backup Automático"),
                   QStringLiteral("Ocorreu uma falha ao realizar o backup Automático do sistema: \r\n"));
            return;
        }
        if (FContexto.Restore) {
            Restaurar();
            return;
        }
        if (FContexto.Etapa.ModoAutomatico)
            Avisar(QStringLiteral("Backup realizado com sucesso"),
                   QStringLiteral("O Backup Automático do sistema foi realizado com sucesso, nenhum problema "
                                  "encontrado. "));
    }

private:
    int Rodar(TzComandoGbak _AComando)
    {
        // Entre aspas: a pasta do programa pode ter brancos. A forma exibida fica a de sempre.
        _AComando.Programa = QLatin1Char('"') + FContexto.ProgramaGbak + QLatin1Char('"');
        FSaida.clear();
        return ExecutarProcessoSaida(
            _AComando.Programa, _AComando.Parametros,
            [this](const QString &_ALinha, bool &) {
                if (!_ALinha.isEmpty())
                    AdicionarItemLista(FSaida, _ALinha, QStringLiteral("\r\n"));
                FContexto.Etapa.Linha(_ALinha);
            },
            _AComando.Opcoes());
    }

    // Um aviso que não pôde ser gravado (o banco do ERP fora do ar, por exemplo) não encerra a
    // execução sem ninguém olhando: vira uma entrada dos erros e as outras bases seguem.
    void Avisar(const QString &_ATitulo, const QString &_ATexto) const
    {
        if (!FContexto.GravarAviso)
            return;
        try {
            FContexto.GravarAviso(_ATitulo, _ATexto);
        } catch (const std::exception &e) {
            FContexto.Etapa.AdicionarErro(QStringLiteral("Aviso \"") + _ATitulo
                                          + QStringLiteral("\" não gravado no banco: ") + MensagemDaExcecao(e));
        }
    }

    bool Pausado() const { return FContexto.Pausado && FContexto.Pausado(); }

    void Pausa(const QString &_ATexto) const
    {
        if (FContexto.MostrarPausa)
            FContexto.MostrarPausa(_ATexto);
    }

    // Manual: o erro encerra a execução. Automático: aviso no banco e segue.
    void Falhar(const QString &_AEtapa, int _AStatus, const QString &_ARelatorio, const QString &_ATituloAviso,
                const QString &_AInicioAviso)
    {
        const QString texto =
            TextoFalhaGbak(_AEtapa, _AStatus, FConexao.Texto(false), LogFalhaGbak(FSaida, FimDoRelatorio(_ARelatorio)));
        if (!FContexto.Etapa.ModoAutomatico)
            throw EzErro(texto);
        // O aviso é para os administradores do ERP; a falha também vai para os erros, que dão o
        // código de saída a quem agendou.
        FContexto.Etapa.AdicionarErro(texto);
        Avisar(_ATituloAviso, _AInicioAviso + texto);
    }

    // O restore vai para um nome livre ao lado da base; só depois de o gbak terminar bem ele
    // troca de lugar com a base, de uma vez. Um corte no meio (queda, SIGKILL) deixa a base
    // antiga no caminho de sempre, nunca uma vazia.
    void Restaurar()
    {
        const QString base = FConexao.Base;
        const QString velha = NomeBaseVelha(base);
        const bool pausado = Pausado();
        if (pausado)
            Pausa(QStringLiteral("Criar Base velha ") + velha);
        ConferirAntesDoRestore(base, velha);
        RemoverRestoresInterrompidos(base);

        const QString temporaria = NomeLivreAoLado(base);
        TzConexaoGbak destino = FConexao;
        destino.Base = temporaria;
        const QString relatorio = base + QStringLiteral(".log");
        QFile::remove(relatorio);
        const TzComandoGbak comando = ComandoRestoreGbak(destino, FArquivo, FContexto.SenhaPadrao, relatorio);
        if (pausado)
            Pausa(QStringLiteral("Restaurar \r\nBase: ") + FArquivo + QStringLiteral("\r\n")
                  + QStringLiteral("Backup: ") + comando.Exibicao);
        const int status = Rodar(comando);
        if (status != 0) {
            // A base criada pela metade sai; a de sempre nem saiu do lugar.
            if (ExisteArquivo(temporaria))
                ApagarBase(temporaria);
            Falhar(EtapaRestore, status, relatorio, QStringLiteral("Falha ao realizar o Restore Automático"),
                   QStringLiteral("Ocorreu uma falha ao realizar o Restore Automático do sistema: \r\n"));
            return;
        }
        Trocar(temporaria, base);
        // A antiga, agora no nome temporário, vai para o lado como sempre e sai.
        MoverBase(temporaria, velha);
        if (ExisteArquivo(velha))
            ApagarBase(velha);
        if (FContexto.Etapa.ModoAutomatico)
            Avisar(QStringLiteral("Backup e restauração realizados com sucesso"),
                   QStringLiteral("O Backup e restauração Automáticos do sistema foram realizados com sucesso, "
                                  "nenhum problema encontrado. "));
    }

    const TzContextoFirebird &FContexto;
    const TzConexaoGbak FConexao;
    const QString FArquivo;
    QString FSaida; // saída do último gbak, linhas não vazias separadas por CR LF
};

} // namespace

QStringList ExecutarEtapaFirebird(const TzContextoFirebird &_AContexto)
{
    const TzContextoEtapa &etapa = _AContexto.Etapa;
    // A pasta é do programa: um link ou uma pasta de outro usuário ali é recusado.
    const QString pastaFirebird = etapa.DirDestino + QStringLiteral("Firebird/");
    try {
        zPastaPrivada::Garantir(pastaFirebird);
    } catch (const EzFalhaArquivo &e) {
        throw EzErro(e.Mensagem());
    }
    zNomeTemporario::RemoverSobras(pastaFirebird);
    etapa.Maximo(int(_AContexto.Bases.size()));
    QStringList arquivos;
    for (qsizetype i = 0; i < _AContexto.Bases.size(); ++i) {
        etapa.MostrarStatus(QStringLiteral("GBAK: ") + _AContexto.Bases[i].Base);
        TzBackupBase b(_AContexto, _AContexto.Bases[i]);
        const int64_t inicio = ContadorAtual();
        b.Executar();
        if (_AContexto.TempoGbak)
            _AContexto.TempoGbak((ContadorAtual() - inicio) / 1000000);
        // Também o de uma falha avisada no modo automático.
        arquivos << b.Arquivo();
        etapa.Valor(int(i + 1));
    }
    return arquivos;
}
