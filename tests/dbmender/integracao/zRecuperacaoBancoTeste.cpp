#include "dbmender/zRecuperacaoBanco.h"
#include "dbmender/zBancoEmUso.h"
#include "shared/zExcecao.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/dbmender/integracao/zBancosTeste.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using namespace zBancosTeste;

namespace {

class RecuperacaoBanco : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        EXIGIR_FIREBIRD();
        ASSERT_TRUE(pasta.Valida());
        banco = pasta.Caminho(QStringLiteral("malvero.fdb"));
    }
    TzRecuperacaoBanco Recuperacao(const QString &_AGbak = QStringLiteral("/usr/bin/gbak"))
    {
        return TzRecuperacaoBanco(Contexto(log, caminhos, {}, _AGbak));
    }
    // Recuperação como a do "Arrumar": o banco lido é o da caixa.
    void Recuperar(const QString &_AGbak = QStringLiteral("/usr/bin/gbak"))
    {
        caminhos.FGDBcp = banco;
        Recuperacao(_AGbak).Recuperar(banco);
    }
    QStringList Tentativas() const
    {
        return log.linhas.filter(QRegularExpression(QStringLiteral("^Gbak .*tentativa")));
    }
    // Recuperação que termina só com o backup (_AMensagem) e aceita a recuperação avançada, que
    // faz o banco _ARecuperado; devolve o relatório que ela mostrou.
    std::optional<TzRelatorioRecuperacao> RecuperarAvancada(const QString &_AMensagem, const QString &_ARecuperado)
    {
        Roteiro().EsperarMensagem(_AMensagem);
        Roteiro().Responder(zDialogos::Botao::Sim, QStringLiteral("Recuperação avançada"));
        Roteiro().EsperarMensagem(QStringLiteral("Recuperação avançada: banco com todos os registros do backup em: ")
                                  + _ARecuperado);
        std::optional<TzRelatorioRecuperacao> mostrado;
        TzContextoDbMender contexto = Contexto(log, caminhos);
        contexto.MostrarRelatorio = [&](const TzRelatorioRecuperacao &_AR) { mostrado = _AR; };
        caminhos.FGDBcp = banco;
        EXPECT_EQ(TzRecuperacaoBanco(contexto).Recuperar(banco), TzRecuperacaoBanco::Resultado::SoBackup);
        Roteiro().Verificar();
        return mostrado;
    }

    zFirebirdTeste::PastaBancos pasta;
    QString banco;
    TzLogTeste log;
    // Used in both directions: FGDBcp names the database being read, and FGDBnw names the one the
    // recovery produced.
    TzCaminhosAcao caminhos;
};

} // namespace

TEST_F(RecuperacaoBanco, BancoSaudavelNaoTemErro)
{
    // Também com aspas e brancos no nome: o gfix recebe o caminho inteiro.
    for (const char *nome : {"malvero.fdb", "meu \"banco\" -z.fdb"}) {
        SCOPED_TRACE(nome);
        banco = pasta.Caminho(QString::fromUtf8(nome));
        log.linhas.clear();
        ASSERT_TRUE(CriarBanco(banco, 500));
        const QString saida = Recuperacao().Validar(banco);
        EXPECT_EQ(saida, QString());
        EXPECT_EQ(caminhos.FGDBcp, banco);
        // O gfix leu uma cópia ao lado, que já saiu.
        const QString copia = CopiaNoTexto(log.linhas.join('\n'));
        EXPECT_TRUE(copia.startsWith(pasta.Caminho(QStringLiteral(".zmtmp-")))) << copia.toStdString();
        EXPECT_FALSE(QFile::exists(copia));
        EXPECT_EQ(log.linhas,
                  (QStringList{TextoCopiaTrabalho + copia, QStringLiteral("/usr/bin/gfix -v -full -n ")
                                                               + TzLinhaFerramenta::Citar(copia)
                                                               + QStringLiteral(" -user SYSDBA -password ******")}));
        EXPECT_TRUE(
            TzRecuperacaoBanco::MensagemValidacao(saida).startsWith(QStringLiteral("Nenhum erro detectado na base.")));
    }
}

TEST_F(RecuperacaoBanco, PaginasDanificadasRecuperamAsLinhasQueSobraram)
{
    const int total = 3000;
    ASSERT_TRUE(CriarBanco(banco, total));
    ASSERT_EQ(DanificarPaginasDeDados(banco, 3), 3);
    ASSERT_TRUE(
        QFile::setPermissions(banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));

    const QString saida = Recuperacao().Validar(banco);
    EXPECT_TRUE(saida.contains(QStringLiteral("validation errors"))) << saida.toStdString();
    EXPECT_TRUE(TzRecuperacaoBanco::MensagemValidacao(saida).startsWith(
        QStringLiteral("Esta base está com problema. Prossiga a recuperação!\r\n\r\n")));

    const QString novo = pasta.Caminho(QStringLiteral("malveroNOVO.fdb"));
    Roteiro().EsperarMensagem(QStringLiteral("Banco de dados restaurado em: ") + novo);
    Recuperar();
    const QString backup = pasta.Caminho(QStringLiteral("malvero.fbk"));
    // A restauração num nome temporário ao lado, que só depois vira o NOVO.
    const QString temporario = TemporarioNoTexto(log.linhas.filter(QStringLiteral("gbak -c")).join('\n'));
    EXPECT_TRUE(temporario.endsWith(QStringLiteral("-malveroNOVO.fdb"))) << temporario.toStdString();
    // O conserto e o backup numa cópia ao lado, que não fica.
    ASSERT_GT(log.linhas.size(), 1);
    const QString copia = log.linhas[1].section(QStringLiteral(": "), 1);
    EXPECT_TRUE(copia.startsWith(pasta.Caminho(QStringLiteral(".zmtmp-")))) << copia.toStdString();
    EXPECT_FALSE(QFile::exists(copia));
    const QStringList esperado{
        TzRecuperacaoBanco::TextoInicial,
        QStringLiteral("Cópia de trabalho (o original não é alterado): ") + copia,
        // O gstat do Firebird 3 aborta em páginas com lixo: o relatório diz que ficou sem a contagem dele.
        QStringLiteral("O gstat -r não leu o arquivo danificado: o relatório compara só o backup e o banco novo."),
        QStringLiteral("Gfix. Aguarde..."),
        QStringLiteral("/usr/bin/gfix -mend -full -ignore %1 -user SYSDBA -password ******").arg(copia),
        QStringLiteral("Gbak backup tentativa(1). Aguarde..."),
        QStringLiteral("/usr/bin/gbak -backup -ignore %1 %2 -USER SYSDBA -PAS ****** -v -y %2.log").arg(copia, backup),
        QStringLiteral("Gbak restaurar tentativa(1). Aguarde..."),
        QStringLiteral("/usr/bin/gbak -c %1 %2 -USER SYSDBA -PAS ****** -PAGE_SIZE 8192 -v -y %3.log")
            .arg(backup, temporario, novo),
        temporario + QStringLiteral(" → ") + novo,
    };
    ASSERT_GT(log.linhas.size(), esperado.size() + 2);
    EXPECT_EQ(log.linhas.mid(0, esperado.size()), esperado);
    EXPECT_EQ(log.linhas.last(), QStringLiteral("Banco de dados restaurado em: ") + novo);
    EXPECT_EQ(caminhos.FGDBnw, novo);
    const int linhas = ContarLinhas(novo);
    EXPECT_GT(linhas, total / 2);
    EXPECT_LT(linhas, total);
    // O relatório conta como o isql: o que o backup leu e o que o banco novo tem.
    const QString relatorio = log.linhas.join('\n');
    EXPECT_TRUE(relatorio.contains(QStringLiteral("%1 de %1 registros recuperados").arg(linhas)))
        << relatorio.toStdString();
    // O banco danificado continua com o nome dele; o backup e os logs ficam.
    EXPECT_TRUE(QFile::exists(banco));
    EXPECT_TRUE(QFile::exists(pasta.Caminho(QStringLiteral("malvero.fbk"))));
    EXPECT_TRUE(QFile::exists(novo + QStringLiteral(".log")));
    // O backup e os logs só do usuário; o banco novo com o acesso do danificado, que ele substitui.
    const struct
    {
        QString arquivo;
        int modo;
    } modos[] = {{backup, 0600},
                 {backup + QStringLiteral(".log"), 0600},
                 {novo + QStringLiteral(".log"), 0600},
                 {novo, 0640},
                 {banco, 0640}};
    for (const auto &m : modos)
        EXPECT_EQ(Modo(m.arquivo), m.modo) << m.arquivo.toStdString();
    EXPECT_EQ(Dono(novo), ::geteuid() == 0 ? Dono(banco) : static_cast<long long>(::geteuid()));
}

TEST_F(RecuperacaoBanco, OriginalDanificadoSoELido)
{
    // Validar e recuperar não mudam nenhuma página de dados, ponteiros ou índices do original.
    const struct
    {
        const char *caso;
        std::function<bool(const QString &)> danificar;
        const char *mensagem; // "" quando a recuperação termina sem caixa
    } casos[] = {
        {"páginas de dados", [](const QString &_AB) { return DanificarPaginasDeDados(_AB, 3) == 3; },
         "Banco de dados restaurado em:"},
        {"folhas de índice", [](const QString &_AB) { return DanificarPaginasDoTipo(_AB, 7, 2) == 2; },
         "Banco de dados restaurado em:"},
        {"arquivo cortado",
         [](const QString &_AB) {
             QFile f(_AB);
             return f.resize(f.size() * 6 / 10 + 100);
         },
         ""},
    };
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        banco = pasta.Caminho(QStringLiteral("d%1.fdb").arg(++n));
        ASSERT_TRUE(CriarBanco(banco, 3000));
        ASSERT_TRUE(c.danificar(banco));
        const QList<QByteArray> antes = PaginasPreservadas(banco);
        const QByteArray bytes = zTesteUtil::Ler(banco);
        EXPECT_FALSE(Recuperacao().Validar(banco).isEmpty());
        EXPECT_EQ(PaginasPreservadas(banco), antes);
        // A validação lê uma cópia: nem o cabeçalho do original muda.
        EXPECT_TRUE(zTesteUtil::Ler(banco) == bytes);
        if (*c.mensagem)
            Roteiro().EsperarMensagem(QString::fromUtf8(c.mensagem));
        Recuperar();
        Roteiro().Verificar();
        EXPECT_EQ(PaginasPreservadas(banco), antes);
        EXPECT_TRUE(zTesteUtil::Ler(banco) == bytes);
        // Nenhuma cópia de trabalho sobra na pasta.
        EXPECT_TRUE(QDir(pasta.Raiz()).entryList({QStringLiteral(".zmtmp-*")}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST_F(RecuperacaoBanco, BackupQueSoPassaNumaTentativaPosterior)
{
    // Um gbak que recusa a primeira tentativa (sem "-garbage"), com o erro no log do -y como
    // o real, e passa o resto ao gbak real.
    const QString gbak = pasta.Caminho(QStringLiteral("gbak-exigente"));
    // The script hands over to the real gbak when "-garbage" appears or when the arguments begin
    // with "-c", which is a restore. Otherwise its loop leaves the last argument in log, the path
    // that follows -y, and the simulated error is written there before it exits with 1. The first
    // backup attempt has neither option and fails; the second has "-garbage" and passes.
    zTesteUtil::Gravar(gbak, "#!/bin/sh\ncase \"$*\" in *-garbage*|-c*) exec /usr/bin/gbak \"$@\";; esac\n"
                             "for a; do log=$a; done\necho 'gbak: ERROR:simulado' > \"$log\"\nexit 1\n");
    // The script was written as a plain file and cannot be started as a program without the
    // execute bit.
    QFile::setPermissions(gbak, QFile::permissions(gbak) | QFileDevice::ExeOwner);
    const struct
    {
        const char *nome;
        QString gbak;
        bool limbo;
        // Numbers of the backup attempts expected, the last being the one that succeeds. The
        // restore must then pass on its first try in both cases.
        QStringList tentativas;
    } casos[] = {
        // Transação em limbo: só "-limbo" passa, na terceira.
        {"limbo", QStringLiteral("/usr/bin/gbak"), true, {"1", "2", "3"}},
        {"exigente", gbak, false, {"1", "2"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        banco = pasta.Caminho(QString::fromUtf8(c.nome) + QStringLiteral(".fdb"));
        ASSERT_TRUE(CriarBanco(banco, 300));
        if (c.limbo) {
            ASSERT_TRUE(CriarTransacaoEmLimbo(banco));
        }
        // Um backup antigo com o mesmo nome não se perde.
        const QString backup = pasta.Caminho(QString::fromUtf8(c.nome) + QStringLiteral(".fbk"));
        // This file has the name the new backup will take, so it must turn up unchanged under the
        // _1 name.
        zTesteUtil::Gravar(backup, "backup antigo");
        Roteiro().EsperarMensagem(QStringLiteral("Banco de dados restaurado em: "));
        Recuperar(c.gbak);
        QStringList esperadas;
        for (const QString &n : c.tentativas)
            esperadas << QStringLiteral("Gbak backup tentativa(%1). Aguarde...").arg(n);
        esperadas << QStringLiteral("Gbak restaurar tentativa(1). Aguarde...");
        // Nothing in this loop clears the log, so the second case matches only if the log starts
        // anew with each recovery. For "limbo" the list has four headings: three backups and one
        // restore.
        EXPECT_EQ(Tentativas(), esperadas);
        EXPECT_EQ(ContarLinhas(caminhos.FGDBnw), 300);
        EXPECT_EQ(zTesteUtil::Ler(pasta.Caminho(QString::fromUtf8(c.nome) + QStringLiteral("_1.fbk"))),
                  QByteArray("backup antigo"));
        // Checking the script in each pass ties a missing dialog to the case that should have
        // shown it.
        Roteiro().Verificar();
    }
}

TEST_F(RecuperacaoBanco, RestauracaoSemIndicesSoProvaOBackup)
{
    ASSERT_TRUE(CriarBancoIndiceQuebrado(banco));
    // Um banco anterior com o nome da tentativa 1 vai para um nome livre.
    const QString novo = pasta.Caminho(QStringLiteral("malveroNOVO.fdb"));
    zTesteUtil::Gravar(novo, "recuperado antes");
    const QString backup = pasta.Caminho(QStringLiteral("malvero.fbk"));
    const QString onde = QStringLiteral("Os dados recuperados estão no backup ") + backup + QStringLiteral(" (log: ")
                         + backup + QStringLiteral(".log).");
    Roteiro().EsperarMensagem(QStringLiteral("Banco de dados poderá ser restaurado manualmente pelo suporte.\r\n")
                              + onde);
    // Falhou só num índice único: a recuperação avançada é oferecida; o padrão é não.
    Roteiro().Responder(zDialogos::Botao::Nao, QStringLiteral("Recuperação avançada"));
    Recuperar();
    EXPECT_EQ(Tentativas(), (QStringList{QStringLiteral("Gbak backup tentativa(1). Aguarde..."),
                                         QStringLiteral("Gbak restaurar tentativa(1). Aguarde..."),
                                         QStringLiteral("Gbak restaurar tentativa(2) (Índices desativados) não deverá "
                                                        "ser utilizada em produção. Aguarde...")}));
    EXPECT_TRUE(log.linhas.join('\n').contains(QStringLiteral("attempt to store duplicate value")));
    EXPECT_EQ(log.linhas.last(), onde);
    EXPECT_EQ(log.linhas.at(log.linhas.size() - 2),
              QStringLiteral("Banco de dados poderá ser restaurado manualmente pelo suporte."));
    EXPECT_FALSE(QFile::exists(pasta.Caminho(QStringLiteral("malveroRECUPERADO.fdb"))));
    const QString semIndices = pasta.Caminho(QStringLiteral("malveroNOVOSemIndices_nao_utilizar.fdb"));
    EXPECT_EQ(caminhos.FGDBnw, semIndices);
    // Nem o banco sem índices nem o pela metade da tentativa 1 ficam; o backup fica, e o banco
    // que já tinha o nome da tentativa 1 não saiu do lugar.
    EXPECT_FALSE(QFile::exists(semIndices));
    EXPECT_EQ(zTesteUtil::Ler(novo), QByteArray("recuperado antes"));
    EXPECT_TRUE(QDir(pasta.Raiz()).entryList({QStringLiteral(".zmtmp-*")}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QFile::exists(pasta.Caminho(QStringLiteral("malvero.fbk"))));
}

// Um log de backup sem as contagens (um gbak que não escreve o -v nele): a oferta se apoia nos
// registros que a restauração que falhou gravou, e o log dela é o do banco NOVO.
TEST_F(RecuperacaoBanco, BackupSemContagensOfereceComOLogDaRestauracao)
{
    const QString gbak = pasta.Caminho(QStringLiteral("gbak-sem-contagens"));
    // Calls other than a backup go straight to the real gbak. For a backup, each turn of the loop
    // removes the first argument and appends it again unless it is -v, so the order is kept:
    // "-backup a b -v -y l" becomes "-backup a b -y l". The log file is still created, but without
    // the verbose lines that hold the counts.
    zTesteUtil::Gravar(gbak, "#!/bin/sh\ncase \"$1\" in -backup) ;; *) exec /usr/bin/gbak \"$@\";; esac\n"
                             "for a; do shift; [ \"$a\" = -v ] || set -- \"$@\" \"$a\"; done\n"
                             "exec /usr/bin/gbak \"$@\"\n");
    QFile::setPermissions(gbak, QFile::permissions(gbak) | QFileDevice::ExeOwner);
    ASSERT_TRUE(CriarBancoIndiceQuebrado(banco));
    Roteiro().EsperarMensagem(QStringLiteral("Banco de dados poderá ser restaurado manualmente pelo suporte."));
    Roteiro().Responder(zDialogos::Botao::Nao, QStringLiteral("Recuperação avançada"));
    Recuperar(gbak);
    EXPECT_EQ(caminhos.FGDBnw, pasta.Caminho(QStringLiteral("malveroNOVOSemIndices_nao_utilizar.fdb")));
    const QByteArray logBackup = zTesteUtil::Ler(pasta.Caminho(QStringLiteral("malvero.fbk.log")));
    // Confirms that the script did its job; with counts in this log the test would pass without
    // reaching the case it is meant for.
    EXPECT_FALSE(logBackup.contains("records written")) << logBackup.toStdString();
    const QByteArray logRestauracao = zTesteUtil::Ler(pasta.Caminho(QStringLiteral("malveroNOVO.fdb.log")));
    EXPECT_TRUE(logRestauracao.contains("records restored")) << logRestauracao.toStdString();
    // The restore log is named after malveroNOVO.fdb, so looking for it beside the source name
    // would find nothing.
    EXPECT_FALSE(QFile::exists(banco + QStringLiteral(".log")));
}

TEST_F(RecuperacaoBanco, TresBackupsFalhosNaoRestauram)
{
    // A file filled with one letter is no Firebird database, so gbak fails whichever options an
    // attempt uses. This takes the recovery through all three backup attempts and ends it with no
    // restore.
    zTesteUtil::Gravar(banco, QByteArray(8192, 'x'));
    Recuperar();
    EXPECT_EQ(Tentativas(), (QStringList{QStringLiteral("Gbak backup tentativa(1). Aguarde..."),
                                         QStringLiteral("Gbak backup tentativa(2). Aguarde..."),
                                         QStringLiteral("Gbak backup tentativa(3). Aguarde...")}));
    ASSERT_GE(log.linhas.size(), 2);
    EXPECT_EQ(log.linhas.at(log.linhas.size() - 2), QString());
    // The final entry must carry the text of gbak's own error, not just the general heading.
    EXPECT_TRUE(log.linhas.last().startsWith(QStringLiteral("Impossível recuperar:\r\n\r\ngbak: ERROR:")))
        << log.linhas.last().toStdString();
    EXPECT_FALSE(QFile::exists(pasta.Caminho(QStringLiteral("malveroNOVO.fdb"))));
}

TEST_F(RecuperacaoBanco, BackupNaCaixaNaoRoda)
{
    // The test creates neither file, so the refusal rests on the extension, in upper or lower
    // case. It comes as an exception before anything is logged.
    for (const char *nome : {"/dados/x.gbk", "/dados/x.FBK"}) {
        EXPECT_THROW(Recuperacao().Validar(QString::fromUtf8(nome)), EzErro);
        EXPECT_THROW(Recuperacao().Recuperar(QString::fromUtf8(nome)), EzErro);
    }
    EXPECT_TRUE(log.linhas.isEmpty());
}

TEST_F(RecuperacaoBanco, BancoAbertoNoServidorNaoEstaDanificado)
{
    ASSERT_TRUE(CriarBanco(banco, 50));
    {
        ConexaoAberta conexao(banco);
        // An open database must raise its own exception type, since a gfix failure caused by the
        // connection could be taken for damage. The empty log and the absent backup show that no
        // tool had been started.
        EXPECT_THROW(Recuperacao().Validar(banco), EzBancoEmUso);
        EXPECT_THROW(Recuperar(), EzBancoEmUso);
        EXPECT_TRUE(log.linhas.isEmpty()) << log.linhas.join('\n').toStdString();
        EXPECT_FALSE(QFile::exists(pasta.Caminho(QStringLiteral("malvero.fbk"))));
    }
    // The wait has to come first, because a file the server still holds would be refused again as
    // in use.
    ASSERT_TRUE(EsperarBancoLivre(banco));
    EXPECT_EQ(Recuperacao().Validar(banco), QString());
}

// Páginas de CLIENTE perdidas: o backup tolerante tem os pedidos cujos clientes sumiram, e a
// restauração normal falha na chave estrangeira. A recuperação avançada traz todas as linhas do
// backup e nomeia a restrição com os pedidos órfãos.
TEST_F(RecuperacaoBanco, ChaveEstrangeiraSemPaiNaRecuperacaoAvancada)
{
    ASSERT_TRUE(CriarBancoClientesPedidos(banco, 500, 800));
    ASSERT_EQ(DanificarPaginasDeDados(banco, 1, 128), 1);
    const QString backup = pasta.Caminho(QStringLiteral("malvero.fbk"));
    const QString recuperado = pasta.Caminho(QStringLiteral("malveroRECUPERADO.fdb"));
    const auto mostrado =
        RecuperarAvancada(QStringLiteral("Os dados recuperados estão no backup ") + backup, recuperado);
    const QString todo = log.linhas.join('\n');
    EXPECT_TRUE(todo.contains(QStringLiteral("violation of FOREIGN KEY constraint"))) << todo.toStdString();

    // Cada contagem do relatório é a que o isql mede no banco recuperado.
    ASSERT_TRUE(mostrado.has_value());
    EXPECT_EQ(mostrado->Banco, recuperado);
    qint64 total = 0;
    for (const char *tabela : {"CLIENTE", "PEDIDO"}) {
        const auto c = std::find_if(mostrado->Tabelas.begin(), mostrado->Tabelas.end(),
                                    [&](const TzContagemTabela &_AC) { return _AC.Tabela == QLatin1String(tabela); });
        ASSERT_NE(c, mostrado->Tabelas.end()) << tabela;
        const qint64 isql = ConsultarNumero(recuperado, QStringLiteral("select count(*) from ") + tabela);
        EXPECT_EQ(c->NoBanco, isql) << tabela;
        EXPECT_EQ(c->NoBackup, isql) << tabela; // todas as linhas do backup
        total += isql;
    }
    EXPECT_LT(ConsultarNumero(recuperado, QStringLiteral("select count(*) from CLIENTE")), 500);
    EXPECT_EQ(ConsultarNumero(recuperado, QStringLiteral("select count(*) from PEDIDO")), 800);
    EXPECT_EQ(mostrado->Total(), QStringLiteral("%1 de %1 registros recuperados").arg(total));
    EXPECT_TRUE(mostrado->Validado);
    EXPECT_EQ(mostrado->SaidaGfix, QString());

    // A chave estrangeira não ativou, com a conta dos pedidos sem cliente; as chaves primárias sim.
    const qint64 orfaos =
        ConsultarNumero(recuperado, QStringLiteral("select count(*) from PEDIDO p where not exists "
                                                   "(select 1 from CLIENTE c where c.ID = p.CLIENTE_ID)"));
    EXPECT_GT(orfaos, 0);
    ASSERT_EQ(mostrado->Falhas.size(), 1);
    EXPECT_EQ(mostrado->Falhas[0].Indice.Tipo, QStringLiteral("FOREIGN KEY"));
    EXPECT_EQ(mostrado->Falhas[0].Indice.Tabela, QStringLiteral("PEDIDO"));
    EXPECT_EQ(mostrado->Falhas[0].Violacoes, orfaos);
    // Cada pedido órfão aparece uma vez, sob a chave do cliente que falta.
    qint64 listados = 0;
    for (const TzChaveViolada &c : mostrado->Falhas[0].Chaves) {
        EXPECT_TRUE(c.Chave.startsWith(QStringLiteral("\"ID\" = '"))) << c.Chave.toStdString();
        listados += c.Registros.size();
    }
    EXPECT_EQ(listados, orfaos);
    EXPECT_TRUE(todo.contains(QStringLiteral("Não ativado: ") + mostrado->Falhas[0].Indice.Restricao))
        << todo.toStdString();
    EXPECT_EQ(
        ConsultarNumero(recuperado, QStringLiteral("select count(*) from rdb$indices where "
                                                   "rdb$index_inactive = 1 and coalesce(rdb$system_flag, 0) = 0")),
        1);
}

// Uma chave primária e uma única que passaram a repetir outra linha (bytes trocados na página
// de dados; o índice ainda tem o valor antigo, o gfix não vê): a restauração normal falha na
// recriação do índice da restrição. A recuperação avançada é oferecida e lista cada valor
// repetido com as suas linhas, e a chave do pai que sumiu com o filho, no relatório e num
// arquivo ao lado do banco recuperado.
TEST_F(RecuperacaoBanco, ChavesRepetidasNaRecuperacaoAvancada)
{
    ASSERT_TRUE(CriarBancoChaves(banco, 300));
    const auto bytes = [](qint32 _AId) { return QByteArray(reinterpret_cast<const char *>(&_AId), sizeof _AId); };
    ASSERT_TRUE(TrocarNaPaginaDeDados(banco, 128, bytes(IdChaves(5)), bytes(IdChaves(7))));
    ASSERT_TRUE(TrocarNaPaginaDeDados(banco, 128, "Q1020", "Q1021"));
    const QString recuperado = pasta.Caminho(QStringLiteral("malveroRECUPERADO.fdb"));
    const QString arquivo = pasta.Caminho(QStringLiteral("malveroRECUPERADO_chaves_violadas.txt"));
    const auto mostrado =
        RecuperarAvancada(QStringLiteral("Banco de dados poderá ser restaurado manualmente pelo suporte."), recuperado);
    const QString todo = log.linhas.join('\n');
    EXPECT_TRUE(todo.contains(QStringLiteral("Cannot deactivate index"))) << todo.toStdString();

    ASSERT_TRUE(mostrado.has_value());
    EXPECT_EQ(mostrado->ArquivoChaves, arquivo);
    const auto falha = [&](const char *_ATipo) -> const TzFalhaAtivacao * {
        for (const TzFalhaAtivacao &f : mostrado->Falhas)
            if (f.Indice.Tipo == QLatin1String(_ATipo))
                return &f;
        return nullptr;
    };
    const QString id7 = QString::number(IdChaves(7));
    // A primária: o ID repetido com as duas linhas; cada RDB$DB_KEY acha uma linha com esse ID.
    const TzFalhaAtivacao *primaria = falha("PRIMARY KEY");
    ASSERT_NE(primaria, nullptr) << todo.toStdString();
    EXPECT_EQ(primaria->Violacoes, 2);
    ASSERT_EQ(primaria->Chaves.size(), 1);
    EXPECT_EQ(primaria->Chaves[0].Chave, QStringLiteral("\"ID\" = '%1'").arg(id7));
    ASSERT_EQ(primaria->Chaves[0].Registros.size(), 2);
    for (const QString &r : primaria->Chaves[0].Registros) {
        ASSERT_TRUE(r.startsWith(QStringLiteral("RDB$DB_KEY = x'"))) << r.toStdString();
        EXPECT_EQ(ConsultarNumero(recuperado, QStringLiteral("select count(*) from T where ") + r
                                                  + QStringLiteral(" and ID = ") + id7),
                  1)
            << r.toStdString();
    }
    EXPECT_NE(primaria->Chaves[0].Registros[0], primaria->Chaves[0].Registros[1]);
    // A única: o COD repetido.
    const TzFalhaAtivacao *unica = falha("UNIQUE");
    ASSERT_NE(unica, nullptr);
    ASSERT_EQ(unica->Chaves.size(), 1);
    EXPECT_EQ(unica->Chaves[0].Chave, QStringLiteral("\"COD\" = 'Q1021'"));
    EXPECT_EQ(unica->Chaves[0].Registros.size(), 2);
    // O filho da linha cujo ID mudou ficou sem pai: a chave que falta e a chave do filho.
    const TzFalhaAtivacao *estrangeira = falha("FOREIGN KEY");
    ASSERT_NE(estrangeira, nullptr);
    ASSERT_EQ(estrangeira->Chaves.size(), 1);
    EXPECT_EQ(estrangeira->Chaves[0].Chave, QStringLiteral("\"ID\" = '%1'").arg(IdChaves(5)));
    EXPECT_EQ(estrangeira->Chaves[0].Registros, QStringList{QStringLiteral("\"ID\" = '5'")});

    // O relatório no log e o arquivo, só do usuário, com as mesmas linhas.
    const QString linhaPrimaria = QStringLiteral("    Repetido: \"ID\" = '%1' (2 registro(s)): ").arg(id7)
                                  + primaria->Chaves[0].Registros.join(QStringLiteral("; "));
    EXPECT_TRUE(todo.contains(linhaPrimaria)) << todo.toStdString();
    EXPECT_TRUE(todo.contains(QStringLiteral("Chaves violadas e seus registros, todas, em: ") + arquivo));
    EXPECT_EQ(Modo(arquivo), 0600);
    const QString texto = QString::fromUtf8(zTesteUtil::Ler(arquivo));
    EXPECT_TRUE(texto.contains(linhaPrimaria)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(
        QStringLiteral("    Pai que falta: \"ID\" = '%1' (1 registro(s)): \"ID\" = '5'").arg(IdChaves(5))))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("    Repetido: \"COD\" = 'Q1021' (2 registro(s)): RDB$DB_KEY = x'")));
}

// Registros estragados dentro de uma página sã: o gstat -r da cópia ainda conta todos, o
// conserto os marca e o backup os perde. Não é um sucesso: a caixa é de aviso, o relatório marca
// a tabela, e o resultado é "com perdas" (saída 3 na linha de comando).
TEST_F(RecuperacaoBanco, RegistrosPerdidosNaoSaoSucesso)
{
    ASSERT_TRUE(CriarBanco(banco, 3000));
    const int estragados = DanificarRegistros(banco, 128);
    ASSERT_GT(estragados, 0);
    const QString novo = pasta.Caminho(QStringLiteral("malveroNOVO.fdb"));
    Roteiro().EsperarMensagem(QStringLiteral("Banco de dados restaurado em: ") + novo
                              + QStringLiteral("\r\n\r\nAtenção: a recuperação perdeu registros em: T (arquivo 3000, "
                                               "backup %1, banco %1)")
                                    .arg(3000 - estragados));
    std::optional<TzRelatorioRecuperacao> mostrado;
    TzContextoDbMender contexto = Contexto(log, caminhos);
    contexto.MostrarRelatorio = [&](const TzRelatorioRecuperacao &_AR) { mostrado = _AR; };
    caminhos.FGDBcp = banco;
    EXPECT_EQ(TzRecuperacaoBanco(contexto).Recuperar(banco), TzRecuperacaoBanco::Resultado::ComPerdas);
    ASSERT_FALSE(Roteiro().mensagens.isEmpty());
    EXPECT_EQ(Roteiro().mensagens.last().tipo, zDialogos::Tipo::Aviso);
    Roteiro().Verificar();
    EXPECT_EQ(ContarLinhas(novo), 3000 - estragados);
    ASSERT_TRUE(mostrado.has_value());
    ASSERT_EQ(mostrado->Tabelas.size(), 1);
    EXPECT_EQ(mostrado->Tabelas[0].NoArquivo, 3000);
    EXPECT_TRUE(mostrado->Tabelas[0].Perdeu());
    const QString todo = log.linhas.join('\n');
    EXPECT_FALSE(todo.contains(QStringLiteral("O gstat -r não leu"))) << todo.toStdString();
    EXPECT_TRUE(todo.contains(QRegularExpression(QStringLiteral("\nT +%1 +%1 +0 +3000 \\*").arg(3000 - estragados))))
        << todo.toStdString();
}
