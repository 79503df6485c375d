/*
 * Builds real Firebird databases for the tests, damages them on purpose and reads back what is
 * left. The functions that create a database send a script to isql through the server and then
 * wait in EsperarBancoLivre, so the file is no longer locked when they return true. The damaging
 * functions go around the server: they load the file, find pages by type and relation, change
 * bytes without changing the length and write it all back, so no connection should be using the
 * file. The rest inspects files, log texts and query results, or assembles the log and context
 * handed to the actions under test.
 */
#include "tests/dbmender/integracao/zBancosTeste.h"

#include "platform/zTravaArquivo.h"
#include "tests/comum/zTesteUtil.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cstring>
#include <functional>
#include <ibase.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zBancosTeste {

bool CriarBanco(const QString &_ACaminho, int _ALinhas)
{
    // The IDs run from 0 to _ALinhas - 1. The terminator changes to ^ around the block because the
    // block has semicolons of its own.
    const QString sql =
        QStringLiteral("create database '%1' page_size 4096;\n"
                       "create table T (ID integer not null primary key, NOME varchar(200));\n"
                       "commit;\n"
                       "set term ^;\n"
                       "execute block as declare i integer = 0; begin while (i < %2) do begin "
                       "insert into T values (:i, 'linha ' || :i || ' com um texto comprido para encher paginas'); "
                       "i = i + 1; end end^\n"
                       "set term ;^\n"
                       "commit;\n")
            .arg(zFirebirdTeste::Conexao(_ACaminho))
            .arg(_ALinhas);
    int codigo = -1;
    // No database is named here because the script's first statement creates one and stays
    // connected to it.
    const QString saida = zFirebirdTeste::Isql(QString(), sql, &codigo);
    EXPECT_EQ(codigo, 0) << saida.toStdString();
    return codigo == 0 && EsperarBancoLivre(_ACaminho);
}

bool CriarBancoIndiceQuebrado(const QString &_ACaminho)
{
    // While the rows go in, F returns its argument, so the keys are 1 and 2 and the unique index
    // accepts them. Afterwards F returns 0 for both, and an index built again from the rows would
    // meet the key 0 twice. The order of the steps matters: with the final F in place first, the
    // second insert would already be refused.
    const QString sql = QStringLiteral("create database '%1' page_size 4096;\n"
                                       "set term ^;\n"
                                       "create function F(x integer) returns integer as begin return x; end^\n"
                                       "set term ;^\n"
                                       "create table T (ID integer, NOME varchar(20));\n"
                                       "create unique index IX_T on T computed by (F(ID));\n"
                                       "insert into T values (1, 'a');\n"
                                       "insert into T values (2, 'b');\n"
                                       "commit;\n"
                                       "set term ^;\n"
                                       "alter function F(x integer) returns integer as begin return 0; end^\n"
                                       "set term ;^\n"
                                       "commit;\n")
                            .arg(zFirebirdTeste::Conexao(_ACaminho));
    int codigo = -1;
    const QString saida = zFirebirdTeste::Isql(QString(), sql, &codigo);
    EXPECT_EQ(codigo, 0) << saida.toStdString();
    return codigo == 0 && EsperarBancoLivre(_ACaminho);
}

bool CriarBancoClientesPedidos(const QString &_ACaminho, int _AClientes, int _APedidos)
{
    // The clients go in first because the foreign key needs them. Order i belongs to client mod(i,
    // _AClientes): with 10 clients, order 23 goes to client 3. Asking for orders therefore needs
    // at least one client, or the modulo would divide by zero.
    const QString sql =
        QStringLiteral("create database '%1' page_size 4096;\n"
                       "create table CLIENTE (ID integer not null primary key, NOME varchar(60));\n"
                       "create table PEDIDO (ID integer not null primary key, "
                       "CLIENTE_ID integer references CLIENTE(ID), VALOR integer);\n"
                       "commit;\n"
                       "set term ^;\n"
                       "execute block as declare i integer = 0; begin "
                       "while (i < %2) do begin insert into CLIENTE values (:i, 'cliente ' || :i); i = i + 1; end "
                       "i = 0; while (i < %3) do begin insert into PEDIDO values (:i, mod(:i, %2), :i); i = i + 1; "
                       "end end^\n"
                       "set term ;^\n"
                       "commit;\n")
            .arg(zFirebirdTeste::Conexao(_ACaminho))
            .arg(_AClientes)
            .arg(_APedidos);
    int codigo = -1;
    const QString saida = zFirebirdTeste::Isql(QString(), sql, &codigo);
    EXPECT_EQ(codigo, 0) << saida.toStdString();
    return codigo == 0 && EsperarBancoLivre(_ACaminho);
}

bool CriarBancoChaves(const QString &_ACaminho, int _ALinhas)
{
    // Rows count from 1 here, not from 0 as in CriarBanco. Passing IdChaves(0) as %3 makes the SQL
    // sum agree with IdChaves(i): row 1 has ID 0x41424301 and COD Q1001. The row of T goes in
    // before its child in F, as the foreign key demands.
    const QString sql =
        QStringLiteral("create database '%1' page_size 4096;\n"
                       "create table T (ID integer not null primary key, COD varchar(20) not null unique, "
                       "NOME varchar(60));\n"
                       "create table F (ID integer not null primary key, T_ID integer references T(ID));\n"
                       "commit;\n"
                       "set term ^;\n"
                       "execute block as declare i integer = 1; begin while (i <= %2) do begin "
                       "insert into T values (%3 + :i, 'Q' || (1000 + :i), 'nome ' || :i); "
                       "insert into F values (:i, %3 + :i); i = i + 1; end end^\n"
                       "set term ;^\n"
                       "commit;\n")
            .arg(zFirebirdTeste::Conexao(_ACaminho))
            .arg(_ALinhas)
            .arg(IdChaves(0));
    int codigo = -1;
    const QString saida = zFirebirdTeste::Isql(QString(), sql, &codigo);
    EXPECT_EQ(codigo, 0) << saida.toStdString();
    return codigo == 0 && EsperarBancoLivre(_ACaminho);
}

namespace {
// Two bytes, low one first: 00 10 reads as 0x1000, that is 4096. The uchar casts keep bytes from
// 0x80 up from turning negative. The caller must make sure that _APos + 1 is inside the data.
int u16(const QByteArray &_ADados, qsizetype _APos)
{
    return int(uchar(_ADados[_APos])) | (int(uchar(_ADados[_APos + 1])) << 8);
}

// Deslocamentos das páginas do tipo. Cabeçalho do banco: tamanho da página no deslocamento 16;
// página de dados: tipo 5 no primeiro byte e a relação no deslocamento 20 (as do usuário começam
// em 128; _ARelacao 0: qualquer uma delas).
QList<qsizetype> Paginas(const QByteArray &_ADados, int _ATipo, int _ARelacao = 0)
{
    const int tamanho = u16(_ADados, 16);
    QList<qsizetype> r;
    // An incomplete page at the end of the file is left out, so callers may touch the full page
    // size from any offset returned.
    for (qsizetype o = 0; o + tamanho <= _ADados.size(); o += tamanho) {
        const int relacao = u16(_ADados, o + 20);
        // The relation is compared only for data pages; for other types _ARelacao has no effect,
        // because offset 20 is not read as a relation there.
        if (_ADados[o] == _ATipo && (_ATipo != 5 || (_ARelacao ? relacao == _ARelacao : relacao >= 128)))
            r << o;
    }
    return r;
}

// Lê o arquivo inteiro, deixa _AMudar mexer e grava de volta; devolve o que ela devolveu.
int MudarArquivo(const QString &_ACaminho, const std::function<int(QByteArray &)> &_AMudar)
{
    QFile f(_ACaminho);
    if (!f.open(QIODevice::ReadWrite))
        return 0;
    QByteArray dados = f.readAll();
    // The page size sits in bytes 16 and 17, so at least 18 bytes are needed before anything can
    // be located.
    if (dados.size() < 18)
        return 0;
    const int r = _AMudar(dados);
    // Reading left the position at the end, and writing from there would append a second copy. The
    // file is not truncated, which works because the callbacks keep the length of the data. An
    // incomplete write counts as nothing changed in the returned value.
    f.seek(0);
    return f.write(dados) == dados.size() ? r : 0;
}
} // namespace

bool TrocarNaPaginaDeDados(const QString &_ACaminho, int _ARelacao, const QByteArray &_ADe, const QByteArray &_APara)
{
    // A different length would move the rest of the page and break the offsets stored in it.
    if (_ADe.size() != _APara.size())
        return false;
    return MudarArquivo(_ACaminho,
                        [&](QByteArray &_ADados) {
                            const int tamanho = u16(_ADados, 16);
                            for (const qsizetype o : Paginas(_ADados, 5, _ARelacao)) {
                                // The search runs inside one page at a time, so a match cannot
                                // straddle two pages, and the position found is relative to the
                                // page start, hence o + i below.
                                const qsizetype i = _ADados.mid(o, tamanho).indexOf(_ADe);
                                if (i >= 0) {
                                    _ADados.replace(o + i, _APara.size(), _APara);
                                    return 1;
                                }
                            }
                            return 0;
                        })
           == 1;
}

int DanificarRegistros(const QString &_ACaminho, int _ARelacao)
{
    return MudarArquivo(_ACaminho, [&](QByteArray &_ADados) {
        const QList<qsizetype> paginas = Paginas(_ADados, 5, _ARelacao);
        if (paginas.isEmpty())
            return 0;
        // Página de dados: na posição 22 quantos registros; de 24 em diante, o deslocamento e o
        // tamanho de cada um. O registro começa com um cabeçalho de 13 bytes; o resto, comprimido,
        // vira uma sequência de "127 bytes literais" que passa do tamanho do registro.
        const qsizetype o = paginas[paginas.size() / 2];
        int estragados = 0;
        // Slots 0, 10, 20 and so on are taken, so a page with 25 records has at most three of them
        // damaged and the others stay readable.
        for (int i = 0; i < u16(_ADados, o + 22); i += 10) {
            // A slot takes four bytes, the offset and then the length, two bytes each. For i = 10
            // they are read at o + 64 and o + 66. The offset counts from the start of the page,
            // not of the file.
            const int deslocamento = u16(_ADados, o + 24 + 4 * i);
            const int comprimento = u16(_ADados, o + 26 + 4 * i);
            // There is no body after the 13-byte header, so there is nothing to overwrite and the
            // record is not counted.
            if (comprimento <= 13)
                continue;
            std::memset(_ADados.data() + o + deslocamento + 13, 0x7F, size_t(comprimento - 13));
            ++estragados;
        }
        return estragados;
    });
}

int DanificarPaginasDeDados(const QString &_ACaminho, int _APaginas, int _ARelacao)
{
    return DanificarPaginasDoTipo(_ACaminho, 5, _APaginas, _ARelacao);
}

int DanificarPaginasDoTipo(const QString &_ACaminho, int _ATipo, int _APaginas, int _ARelacao)
{
    return MudarArquivo(_ACaminho, [&](QByteArray &_ADados) {
        const int tamanho = u16(_ADados, 16);
        const QList<qsizetype> paginas = Paginas(_ADados, _ATipo, _ARelacao);
        int danificadas = 0;
        // Starts a third of the way into the list: with 30 pages found and 4 wanted, pages 10 to
        // 13 are hit. If the list ends first, fewer are damaged and the return value tells how
        // many. The first 16 bytes of a page survive, so its type can still be read, but the
        // relation number at offset 20 of a data page is overwritten, and a later search for that
        // relation no longer finds it.
        for (qsizetype i = paginas.size() / 3; i < paginas.size() && danificadas < _APaginas; ++i, ++danificadas)
            std::memset(_ADados.data() + paginas[i] + 16, 0xAB, size_t(tamanho - 16));
        return danificadas;
    });
}

QList<QByteArray> PaginasPreservadas(const QString &_ACaminho)
{
    QFile f(_ACaminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray dados = f.readAll();
    // Too short to hold a page size: the raw content stands in as the single entry, so two such
    // files can still be compared.
    if (dados.size() < 18)
        return {dados};
    const int tamanho = int(uchar(dados[16])) | (int(uchar(dados[17])) << 8);
    QList<QByteArray> r;
    for (qsizetype p = 0; p * tamanho < dados.size(); ++p) {
        const QByteArray pagina = dados.mid(p * tamanho, tamanho);
        // Cabeçalho (1) e inventário de transações (3) mudam em toda conexão.
        const bool muda = pagina.size() == tamanho && (pagina[0] == 1 || pagina[0] == 3);
        // A page that changes by itself gets an empty entry instead of being skipped, so the index
        // in the list stays the page number and two lists can be compared position by position.
        r << (muda ? QByteArray() : QCryptographicHash::hash(pagina, QCryptographicHash::Sha1));
    }
    return r;
}

bool CriarTransacaoEmLimbo(const QString &_ACaminho)
{
    const QByteArray conexao = zFirebirdTeste::Conexao(_ACaminho).toUtf8();
    const QByteArray usuario = zFirebirdTeste::Usuario().toUtf8();
    const QByteArray senha = zFirebirdTeste::Senha().toUtf8();
    // The transaction has to lose its process between the two commit phases, so a child does the
    // work and the test process survives. The connection data is converted to bytes beforehand,
    // and the child only reads its copies.
    const pid_t pid = fork();
    if (pid == 0) {
        // Filho: prepara (primeira fase) e morre sem confirmar nem desfazer.
        ISC_STATUS_ARRAY st;
        isc_db_handle db = 0;
        isc_tr_handle tr = 0;
        char dpb[256];
        int n = 0;
        // The parameter block is a version byte followed by items made of a tag, a length byte and
        // the text: SYSDBA takes the tag, the value 6 and six bytes. User and password together
        // must fit in the 256 bytes along with the five bytes of version, tags and lengths.
        dpb[n++] = isc_dpb_version1;
        dpb[n++] = isc_dpb_user_name;
        dpb[n++] = char(usuario.size());
        std::memcpy(dpb + n, usuario.constData(), size_t(usuario.size()));
        n += int(usuario.size());
        dpb[n++] = isc_dpb_password;
        dpb[n++] = char(senha.size());
        std::memcpy(dpb + n, senha.constData(), size_t(senha.size()));
        n += int(senha.size());
        // These calls return 0 on success, so the chain stops at the first failure and the child
        // leaves with code 1. The update needs the table T with ID and NOME, as CriarBanco makes
        // it, and gives the transaction real changes to leave pending.
        if (isc_attach_database(st, 0, conexao.constData(), &db, short(n), dpb)
            || isc_start_transaction(st, &tr, 1, &db, 0, nullptr)
            || isc_dsql_execute_immediate(st, &db, &tr, 0, "update T set NOME = 'limbo' where ID < 100", 3, nullptr)
            || isc_prepare_transaction(st, &tr))
            _exit(1);
        // _exit skips the exit handlers and static destructors inherited from the test process,
        // which must not run a second time in the child.
        _exit(0);
    }
    int estado = 0;
    waitpid(pid, &estado, 0);
    // Success needs a normal exit with code 0; a child killed by a signal counts as a failure. The
    // server also has to notice the lost connection before the file is free.
    return WIFEXITED(estado) && WEXITSTATUS(estado) == 0 && EsperarBancoLivre(_ACaminho);
}

bool EsperarBancoLivre(const QString &_ACaminho)
{
    // Every attempt builds a temporary lock object that is gone before the next one, so this
    // function tests the lock and does not hold it for the caller.
    return zTesteUtil::Esperar([&] { return zTravaArquivo::TzTravaExclusiva(_ACaminho).Obtida(); });
}

bool FazerBackup(const QString &_ABanco, const QString &_ABackup)
{
    zTesteUtil::TzOpcoesPrograma o;
    o.Ambiente = zFirebirdTeste::Ambiente();
    // The password is not among the arguments: it travels in the environment set above.
    const zTesteUtil::TzSaidaPrograma s = zTesteUtil::RodarPrograma(
        QStringLiteral("/usr/bin/gbak"),
        {QStringLiteral("-b"), _ABanco, _ABackup, QStringLiteral("-user"), zFirebirdTeste::Usuario()}, o);
    EXPECT_EQ(s.Codigo, 0) << s.Texto.toStdString();
    return s.Codigo == 0;
}

namespace {
std::optional<struct stat> Estado(const QString &_ACaminho)
{
    struct stat st
    {
    };
    // A failed stat, for whatever reason, becomes an empty optional, which the three functions
    // below turn into their own value for a missing file.
    if (::stat(QFile::encodeName(_ACaminho).constData(), &st) != 0)
        return std::nullopt;
    return st;
}
} // namespace

quint64 Inode(const QString &_ACaminho)
{
    const auto st = Estado(_ACaminho);
    return st ? st->st_ino : 0;
}

int Modo(const QString &_ACaminho)
{
    const auto st = Estado(_ACaminho);
    // The mask keeps the permission bits plus setuid, setgid and sticky, and drops the file type:
    // 0100640 becomes 0640.
    return st ? int(st->st_mode & 07777) : -1;
}

long long Dono(const QString &_ACaminho)
{
    const auto st = Estado(_ACaminho);
    return st ? static_cast<long long>(st->st_uid) : -1;
}

QString CopiaNoTexto(const QString &_ATexto)
{
    // The fixed text contains parentheses, so it must be escaped to be matched literally. The path
    // runs to the end of the line and may contain blanks; without a match the captured text is
    // empty.
    return QRegularExpression(QRegularExpression::escape(TextoCopiaTrabalho) + QStringLiteral("([^\\r\\n]+)"))
        .match(_ATexto)
        .captured(1);
}

QString TemporarioNoTexto(const QString &_ATexto)
{
    // A cópia de trabalho também tem um nome temporário: o procurado é o outro.
    const QString copia = CopiaNoTexto(_ATexto);
    // Here a path ends at the first blank, unlike in CopiaNoTexto. A name such as
    // /tmp/.zmtmp-Ab12Cd-x.fdb matches: six letters or digits, a hyphen and the rest.
    auto it =
        QRegularExpression(QStringLiteral("[^ \\r\\n]*/\\.zmtmp-[A-Za-z0-9]{6}-[^ \\r\\n]+")).globalMatch(_ATexto);
    while (it.hasNext()) {
        const QString nome = it.next().captured(0);
        if (nome != copia)
            return nome;
    }
    return {};
}

int ContarLinhas(const QString &_ACaminho)
{
    return int(ConsultarNumero(_ACaminho, QStringLiteral("select count(*) from T")));
}

qint64 ConsultarNumero(const QString &_ACaminho, const QString &_ASelect)
{
    // The N= prefix separates the value from headings and other digits in the output. Only digits
    // are accepted after it, so a null or negative result also comes back as -1, just like an
    // error.
    const QString sql = QStringLiteral("select 'N=' || (") + _ASelect + QStringLiteral(") from rdb$database;\n");
    const QString saida = zFirebirdTeste::Isql(_ACaminho, sql);
    const auto m = QRegularExpression(QStringLiteral("N=(\\d+)")).match(saida);
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

ConexaoAberta::ConexaoAberta(const QString &_ABanco)
{
    FIsql.setProcessEnvironment(zFirebirdTeste::Ambiente());
    FIsql.setProcessChannelMode(QProcess::MergedChannels);
    FIsql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), zFirebirdTeste::Conexao(_ABanco)});
    // The answer to this query proves that the connection is complete; a started process alone
    // would not. The input stays open afterwards, which keeps isql, and with it the connection,
    // alive.
    FIsql.write("select 'CONECTADO' from rdb$database;\n");
    QByteArray saida;
    // The 30 seconds apply to each wait for more output, not to the loop as a whole.
    while (!saida.contains("CONECTADO") && FIsql.waitForReadyRead(30000))
        saida += FIsql.readAll();
    EXPECT_TRUE(saida.contains("CONECTADO")) << saida.toStdString();
}

ConexaoAberta::~ConexaoAberta()
{
    // The end of input makes isql quit, which closes the connection. The lock may be released
    // slightly later, so a test that needs the file free should still call EsperarBancoLivre.
    FIsql.closeWriteChannel();
    FIsql.waitForFinished(30000);
}

TzLogExecucao TzLogTeste::Log()
{
    TzLogExecucao l;
    // The functions capture this object, so the TzLogTeste must outlive each log made from it and
    // must not be moved meanwhile.
    l.Registrar = [this](const QString &_ATexto) { linhas << _ATexto; };
    // Replacing drops the lines gathered so far: after three Registrar calls and one Substituir, a
    // single line is left.
    l.Substituir = [this](const QString &_ATexto) { linhas = QStringList{_ATexto}; };
    l.Repintar = [] {};
    return l;
}

TzContextoDbMender Contexto(TzLogTeste &_ALog, TzCaminhosAcao &_ACaminhos, const QString &_ADirPrograma,
                            const QString &_AGbak)
{
    TzContextoDbMender c;
    c.Ferramentas = {QStringLiteral("/usr/bin/gfix"), _AGbak, zFirebirdTeste::Usuario(), zFirebirdTeste::Senha(),
                     QStringLiteral("-PAGE_SIZE 8192")};
    c.Log = _ALog.Log();
    // Only the address is stored, and the log refers to _ALog as well, so both arguments must live
    // as long as the returned context.
    c.Caminhos = &_ACaminhos;
    c.DirPrograma = _ADirPrograma;
    return c;
}

} // namespace zBancosTeste
