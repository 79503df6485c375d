#include "backup/firebird/zEtapaFirebird.h"

#include "backup/firebird/zCabecalhoFirebird.h"
#include "backup/firebird/zConferenciaRestore.h"
#include "backup/firebird/zSaidaGbak.h"
#include "backup/firebird/zTrocaBase.h"
#include "backup/firebird/zVigiaConexoes.h"
#include "platform/zArquivoSeguro.h"
#include "platform/zErroSistema.h"
#include "platform/zNomeTemporario.h"
#include "platform/zPastaPrivada.h"
#include "platform/zTravaArquivo.h"
#include "shared/zContagemGbak.h"
#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"
#include "shared/zUtilMini.h"
#include "shared/zUtilProcesso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <optional>
#include <utility>

namespace {

const QString TextoDbMender = QStringLiteral("\r\nA base não foi trocada por uma restaurada do backup, que não "
                                             "teria o que o gbak não conseguiu ler. Use o DbMender para recuperá-la.");

// O que o restore de uma base traz do começo do backup.
struct TzPreparoRestore
{
    QString Erro;   // a base não pode sair do lugar: encerra a execução
    QString Recusa; // a base não será trocada: falha do restore
    std::unique_ptr<TzVigiaConexoes> Vigia;
};

// O gbak que grava o backup, acompanhado: o fim é avisado também quando uma exceção o corta.
class TzGbakAcompanhado
{
public:
    TzGbakAcompanhado(IzObservadorGbak *_AObservador, const QString &_AArquivo) : FObservador(_AObservador)
    {
        if (FObservador)
            FObservador->ComecouGbak(_AArquivo);
    }
    ~TzGbakAcompanhado() { Terminar(false); }
    TzGbakAcompanhado(const TzGbakAcompanhado &) = delete;
    TzGbakAcompanhado &operator=(const TzGbakAcompanhado &) = delete;

    void Terminar(bool _AOk)
    {
        if (FObservador)
            std::exchange(FObservador, nullptr)->TerminouGbak(_AOk);
    }

private:
    IzObservadorGbak *FObservador;
};

// Uma base da execução: a conexão, o nome do backup e o que as mensagens mostram.
class TzBackupBase
{
public:
    TzBackupBase(const TzContextoFirebird &_AContexto, qsizetype _AIndice)
        : FContexto(_AContexto),
          FIndice(_AIndice),
          FConexao(_AContexto.Bases.at(_AIndice)),
          FArquivo(NomeArquivoBackupFirebird(FConexao.Texto(true), _AContexto.Etapa.DirDestino))
    {}

    QString Arquivo() const { return FArquivo; }

    void Executar()
    {
        // A conferência do restore começa antes do backup: o que for gravado na base depois
        // dele não estaria na restaurada.
        TzPreparoRestore preparo;
        if (FContexto.Restore)
            preparo = PrepararRestore();
        // Numa pasta privada nova o gbak não encontra relatório (-y) antigo nem link plantado.
        TzSaidaGbak saida(FArquivo);
        const int status = FazerBackup(saida);
        saida.Concluir(status == 0);
        if (status != 0) {
            Falhar(TzEtapaFalha::Firebird, status, FArquivo + QStringLiteral(".log"),
                   QStringLiteral("Falha ao realizar o backup Automático"),
                   QStringLiteral("Ocorreu uma falha ao realizar o backup Automático do sistema: \r\n"),
                   preparo.Recusa);
            return;
        }
        if (FContexto.Verificar && !Verificar())
            return;
        if (FContexto.Restore) {
            Restaurar(preparo);
            return;
        }
        if (FContexto.Etapa.ModoAutomatico)
            Avisar(QStringLiteral("Backup realizado com sucesso"),
                   QStringLiteral("O Backup Automático do sistema foi realizado com sucesso, nenhum problema "
                                  "encontrado. "));
    }

private:
    // O backup restaurado num rascunho em "Firebird/", validado e contado.
    bool Verificar()
    {
        FContexto.Etapa.MostrarStatus(QStringLiteral("Verificando: ") + FConexao.Base);
        TzPedidoVerificacao p;
        p.Backup = FArquivo;
        p.RelatorioBackup = FArquivo + QStringLiteral(".log");
        p.PastaTrabalho = QFileInfo(FArquivo).path();
        p.TamanhoBase = TamanhoBaseLocal();
        p.Ferramentas.Gbak = FContexto.ProgramaGbak;
        p.Ferramentas.Gfix = FContexto.ProgramaGfix;
        p.Ferramentas.Isql = FContexto.ProgramaIsql;
        p.Ferramentas.Usuario = CredenciaisGbak(FConexao, FContexto.SenhaPadrao).Usuario;
        p.Ferramentas.Linha = [this](const QString &_ALinha) { FContexto.Etapa.Linha(_ALinha); };
        const TzRelatorioVerificacao r = VerificarBackupFirebird(p);
        if (FContexto.Verificado)
            FContexto.Verificado(FIndice, r);
        if (r.Verificado())
            return true;
        TzFalhaExecucao falha{TzEtapaFalha::Verificacao, -1, FConexao.Texto(false), r.Motivo};
        if (FContexto.Restore)
            falha.Causa += QStringLiteral("\r\nO Restore ao Finalizar não foi feito: a base fica como estava.");
        FContexto.Etapa.Adicionar(falha);
        const QString texto = TextoFalha(falha);
        if (FContexto.Etapa.ModoAutomatico)
            Avisar(QStringLiteral("Falha na verificação do backup Automático"),
                   QStringLiteral("Ocorreu uma falha ao verificar o backup Automático do sistema: \r\n") + texto);
        return false;
    }

    // Um 0 sem a última mensagem do gbak é uma falha: o motivo vai para a saída (e o relatório).
    int RodarServico(const TzComandoGbak &_AComando, bool _ARestore)
    {
        const int status = Rodar(_AComando, FContexto.ProgramaGbak);
        if (status != 0)
            return status;
        const QString falta = FaltaConclusaoGbakServico(FSaida, _ARestore);
        if (falta.isEmpty())
            return 0;
        AdicionarItemLista(FSaida, falta, QStringLiteral("\r\n"));
        FContexto.Etapa.Linha(falta);
        return 1;
    }

    // Com o servidor nesta máquina, pelo gerenciador de serviços: o servidor lê a base e grava
    // o arquivo sem mandar cada registro pela rede. Quando ele não pode gravar ali (uma pasta
    // acima que ele não atravessa), a forma remota de sempre.
    int FazerBackup(TzSaidaGbak &_ASaida)
    {
        if (ServidorDestaMaquina(FConexao) && _ASaida.AbrirAoServidor()) {
            // Uma exceção aqui também tira o acesso: o destrutor da saída o desfaz.
            TzGbakAcompanhado acompanhado(FContexto.Observador, _ASaida.Arquivo());
            const int status =
                RodarServico(ComandoBackupGbakServico(FConexao, _ASaida.Arquivo(), FContexto.SenhaPadrao), false);
            _ASaida.FecharAoServidor();
            // Só sem o acesso do servidor o arquivo não muda mais.
            acompanhado.Terminar(status == 0);
            if (status == 0 || !_ASaida.DescartarSeVazio()) {
                _ASaida.GravarRelatorio(FSaida);
                return status;
            }
        }
        TzGbakAcompanhado acompanhado(FContexto.Observador, _ASaida.Arquivo());
        const int status =
            Rodar(ComandoBackupGbak(FConexao, _ASaida.Arquivo(), FContexto.SenhaPadrao), FContexto.ProgramaGbak);
        acompanhado.Terminar(status == 0);
        return status;
    }

    // O tamanho do arquivo da base quando ela está nesta máquina; -1 quando não se sabe.
    qint64 TamanhoBaseLocal() const
    {
        if (!FConexao.Servidor.trimmed().isEmpty() && !ServidorDestaMaquina(FConexao))
            return -1;
        const QFileInfo f(FConexao.Base);
        return f.isFile() ? f.size() : -1;
    }

    int Rodar(TzComandoGbak _AComando, const QString &_APrograma)
    {
        // Entre aspas: a pasta do programa pode ter brancos. A forma exibida fica a de sempre.
        _AComando.Programa = QLatin1Char('"') + _APrograma + QLatin1Char('"');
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
            FContexto.Etapa.Adicionar({TzEtapaFalha::AvisoFirebird, -1, _ATitulo, MensagemDaExcecao(e)});
        }
    }

    bool Pausado() const { return FContexto.Pausado && FContexto.Pausado(); }

    void Pausa(const QString &_ATexto) const
    {
        if (FContexto.MostrarPausa)
            FContexto.MostrarPausa(_ATexto);
    }

    // Manual: o erro encerra a execução. Automático: a falha vai para os erros, que dão o
    // código de saída a quem agendou, e o aviso para os administradores do ERP.
    void Relatar(const TzFalhaExecucao &_AFalha, const QString &_ATituloAviso, const QString &_AInicioAviso) const
    {
        const QString texto = TextoFalha(_AFalha);
        if (!FContexto.Etapa.ModoAutomatico)
            throw EzErro(texto);
        FContexto.Etapa.Adicionar(_AFalha);
        Avisar(_ATituloAviso, _AInicioAviso + texto);
    }

    void Falhar(TzEtapaFalha _AEtapa, int _AStatus, const QString &_ARelatorio, const QString &_ATituloAviso,
                const QString &_AInicioAviso, const QString &_AMais = {})
    {
        TzFalhaExecucao falha{_AEtapa, -1, FConexao.Texto(false), LogFalhaGbak(FSaida, FimRelatorioGbak(_ARelatorio)),
                              _AStatus};
        if (!_AMais.isEmpty())
            falha.Causa += QStringLiteral("\r\n") + _AMais;
        Relatar(falha, _ATituloAviso, _AInicioAviso);
    }

    // A base fica: a restaurada não toma o lugar dela.
    void Recusar(const QString &_AMotivo) const
    {
        Relatar({TzEtapaFalha::Restore, -1, FConexao.Texto(false), _AMotivo},
                QStringLiteral("Falha ao realizar o Restore Automático"),
                QStringLiteral("Ocorreu uma falha ao realizar o Restore Automático do sistema: \r\n"));
    }

    // Leitura do backup e passagem por "Firebird/" ao servidor; false quando não dá.
    bool LiberarBackupAoServidor(zAcessoServidor::TzAcessos &_AAcessos) const
    {
        const QString firebird = QFileInfo(FArquivo).path();
        if (_AAcessos.Iniciar(QFileInfo(firebird).path()) && _AAcessos.Conceder(firebird, 1, true)
            && _AAcessos.Conceder(FArquivo, 4))
            return true;
        _AAcessos.Desfazer();
        return false;
    }

    // Vazio ou o veredito do gfix -v -full -n sobre a base da conexão.
    QString Validar(const TzConexaoGbak &_AConexao, const QString &_AQual)
    {
        const int status = Rodar(ComandoValidacaoGfix(_AConexao, FContexto.SenhaPadrao), FContexto.ProgramaGfix);
        return VereditoGfix(_AQual, status, FSaida);
    }

    // Antes do backup, com a base fechada: a validação só de leitura (o gfix pede a base só
    // para ele), a última conexão que o cabeçalho registra e a vigia, que fica conectada até
    // a troca e conta quem mais conectar.
    TzPreparoRestore PrepararRestore()
    {
        TzPreparoRestore p;
        const QString base = FConexao.Base;
        try {
            ConferirAntesDoRestore(base, NomeBaseVelha(base));
        } catch (const EzErro &e) {
            p.Erro = e.Mensagem();
            return p;
        }
        p.Recusa = Validar(FConexao, QStringLiteral("base viva"));
        if (!p.Recusa.isEmpty()) {
            p.Recusa += TextoDbMender;
            return p;
        }
        std::optional<TzCabecalhoFirebird> cab;
        if (const zTravaArquivo::TzTravaExclusiva trava(base); trava.Obtida())
            cab = LerCabecalhoFirebird(trava.Descritor());
        if (!cab) {
            p.Recusa = QStringLiteral("O cabeçalho de ") + base
                       + QStringLiteral(" não pôde ser lido com a base fechada para conferir as conexões.");
            return p;
        }
        try {
            p.Vigia = std::make_unique<TzVigiaConexoes>(FConexao, FContexto.SenhaPadrao, cab->UltimaConexao);
            p.Recusa = p.Vigia->MotivoInicio();
        } catch (const EzErro &e) {
            p.Recusa = e.Mensagem();
        }
        return p;
    }

    // Vazio quando a restaurada tem tudo o que o backup tem e nada a recusa.
    QString ConferirRestaurada(const TzConexaoGbak &_ARestaurada, const QString &_ARelatorio)
    {
        const std::optional<QString> backup = LerRelatorioGbak(FArquivo + QStringLiteral(".log"));
        const std::optional<QString> restore = LerRelatorioGbak(_ARelatorio);
        if (!backup || !restore)
            return QStringLiteral("O relatório do gbak (-y) não pôde ser lido para conferir as contagens.");
        QString m = AvisosGbak(QStringLiteral("backup"), *backup);
        if (m.isEmpty())
            m = AvisosGbak(QStringLiteral("restore"), *restore);
        if (m.isEmpty())
            m = DiferencasContagem(ContagemGbak(*backup), ContagemGbak(*restore));
        if (m.isEmpty())
            m = Validar(_ARestaurada, QStringLiteral("base restaurada"));
        return m;
    }

    // O restore vai para um nome livre ao lado da base; só depois de conferido ele troca de
    // lugar com a base, de uma vez. Um corte no meio (queda, SIGKILL) deixa a base antiga no
    // caminho de sempre, nunca uma vazia. A antiga fica guardada no nome velho.
    void Restaurar(TzPreparoRestore &_APreparo)
    {
        const QString base = FConexao.Base;
        const QString velha = NomeBaseVelha(base);
        const bool pausado = Pausado();
        if (pausado)
            Pausa(QStringLiteral("Criar Base velha ") + velha);
        if (!_APreparo.Erro.isEmpty())
            throw EzErro(_APreparo.Erro);
        if (!_APreparo.Recusa.isEmpty()) {
            Recusar(_APreparo.Recusa);
            return;
        }
        RemoverRestoresInterrompidos(base);

        const QString temporaria = NomeLivreAoLado(base);
        TzConexaoGbak destino = FConexao;
        destino.Base = temporaria;
        const QString relatorio = base + QStringLiteral(".log");
        // O gbak grava o relatório (-y) com a máscara do processo: nasce numa pasta privada e
        // vai para o lado da base só do usuário.
        const zPastaPrivada::TzPastaTemporaria trabalho(QFileInfo(base).path());
        const QString relatorioTrabalho = trabalho.Caminho() + QFileInfo(relatorio).fileName();
        // Com o servidor nesta máquina, pelo gerenciador de serviços (o servidor lê o backup,
        // só o arquivo, enquanto o gbak roda), que não manda cada registro pela rede.
        zAcessoServidor::TzAcessos acessos;
        const bool servico = ServidorDestaMaquina(FConexao) && LiberarBackupAoServidor(acessos);
        const TzComandoGbak comando =
            servico ? ComandoRestoreGbakServico(destino, FArquivo, FContexto.SenhaPadrao)
                    : ComandoRestoreGbak(destino, FArquivo, FContexto.SenhaPadrao, relatorioTrabalho);
        if (pausado)
            Pausa(QStringLiteral("Restaurar \r\nBase: ") + FArquivo + QStringLiteral("\r\n")
                  + QStringLiteral("Backup: ") + comando.Exibicao);
        int status = servico ? RodarServico(comando, true) : Rodar(comando, FContexto.ProgramaGbak);
        if (servico) {
            if (!acessos.Desfazer())
                throw EzErro(QStringLiteral("Não foi possível tirar do servidor Firebird o acesso a ") + FArquivo
                             + QStringLiteral(": ") + TextoErroSistema(errno));
            // Sem base criada, o servidor não chegou ao backup: a forma remota de sempre.
            if (status != 0 && !QFileInfo::exists(temporaria))
                status = Rodar(ComandoRestoreGbak(destino, FArquivo, FContexto.SenhaPadrao, relatorioTrabalho),
                               FContexto.ProgramaGbak);
            else
                GravarRelatorioGbak(relatorioTrabalho, FSaida);
        }
        if (QFileInfo::exists(relatorioTrabalho))
            zArquivoSeguro::PorNoLugar(relatorioTrabalho, relatorio, zArquivoSeguro::TzAcesso::Privado);
        if (status != 0) {
            // A base criada pela metade sai; a de sempre nem saiu do lugar.
            DescartarRestaurada(temporaria);
            Falhar(TzEtapaFalha::Restore, status, relatorio, QStringLiteral("Falha ao realizar o Restore Automático"),
                   QStringLiteral("Ocorreu uma falha ao realizar o Restore Automático do sistema: \r\n"));
            return;
        }
        QString motivo = ConferirRestaurada(destino, relatorio);
        // Conta as conexões do começo do backup até aqui: só a do gbak do backup é nossa.
        if (motivo.isEmpty())
            motivo = _APreparo.Vigia->Encerrar(1);
        if (motivo.isEmpty())
            motivo = CopiarDonoEModo(base, temporaria);
        if (motivo.isEmpty())
            motivo = TrocarPelaRestaurada(temporaria, base, velha, _APreparo.Vigia->UltimaConexao());
        if (!motivo.isEmpty()) {
            DescartarRestaurada(temporaria);
            Recusar(motivo);
            return;
        }
        if (FContexto.Etapa.ModoAutomatico)
            Avisar(QStringLiteral("Backup e restauração realizados com sucesso"),
                   QStringLiteral("O Backup e restauração Automáticos do sistema foram realizados com sucesso, "
                                  "nenhum problema encontrado. "));
    }

    const TzContextoFirebird &FContexto;
    const qsizetype FIndice;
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
    zPastaPrivada::Garantir(pastaFirebird);
    zNomeTemporario::RemoverSobras(pastaFirebird);
    etapa.Maximo(int(_AContexto.Bases.size()));
    QStringList arquivos;
    for (qsizetype i = 0; i < _AContexto.Bases.size(); ++i) {
        etapa.MostrarStatus(QStringLiteral("GBAK: ") + _AContexto.Bases[i].Base);
        TzBackupBase b(_AContexto, i);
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
