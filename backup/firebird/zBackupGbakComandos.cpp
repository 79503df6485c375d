/*
 * Builds the command lines for gbak and gfix, names the files they use and turns their output into
 * failure messages. Each line is assembled twice in parallel: one form to show, with the password
 * masked, and one to run, without it. The real password travels apart in TzComandoGbak::Senha and
 * reaches the process through the environment in Opcoes. PartesConexao prepares connection,
 * defaults and password for all commands; Servico wraps it for the forms that go through the
 * services manager. After a run, FaltaConclusaoGbakServico and LogFalhaGbak read what the tool
 * wrote.
 */
#include "backup/firebird/zBackupGbakComandos.h"

#include "backup/execucao/zFalhaExecucao.h"
#include "shared/zUtilTexto.h"

#include <QStringList>

const QString MascaraSenhaGbak = QStringLiteral("******");

namespace {

const QString ProgramaGbak = QStringLiteral("gbak");
const QString ProgramaGfix = QStringLiteral("gfix");
// Linhas do fim do relatório que entram na mensagem: o gbak para no erro, que fica por último.
constexpr qsizetype LinhasRelatorio = 10;

// O relatório (-y) não vem entre aspas na linha; com um branco no caminho ele seria partido.
QString CitarComBranco(const QString &_ATexto)
{
    return _ATexto.contains(QLatin1Char(' ')) ? QLatin1Char('"') + _ATexto + QLatin1Char('"') : _ATexto;
}

// As duas formas de uma linha: cada peça com a sua variante exibida e a executada.
struct TzPecasGbak
{
    QString Exibida;
    QString Executada;

    // For pieces that are the same in both forms. Anything carrying a password must use the other
    // overload, or it would end up in the executed line or on screen.
    void Junta(const QString &_ATexto)
    {
        Exibida += _ATexto;
        Executada += _ATexto;
    }
    void Junta(const QString &_AExibida, const QString &_AExecutada)
    {
        Exibida += _AExibida;
        Executada += _AExecutada;
    }
};

// A conexão e os padrões de usuário e senha, nas duas formas, e a senha que vai no ambiente.
struct TzPartesConexao
{
    TzPecasGbak Conexao;
    TzPecasGbak Padroes;
    QString Senha;
};

// Splits a connection into what is shown, what is run and the password. The defaults are kept
// separate because the commands place them at a different point of the line from the connection.
TzPartesConexao PartesConexao(const TzConexaoGbak &_AConexao, const QString &_ASenhaPadrao)
{
    TzPartesConexao p;
    // The text with the password is built only to see which options it already has; this lowercase
    // copy is never shown or run. The search covers the whole text, so an option typed inside
    // another field counts too.
    const QString completa = _AConexao.Texto(true).toLower();
    // An empty password stays empty instead of being masked, so the connection shows no -PAS and
    // the default below supplies the masked one.
    p.Conexao.Exibida = TextoConexao(_AConexao.Servidor, _AConexao.Porta, _AConexao.Base, _AConexao.Usuario,
                                     _AConexao.Senha.isEmpty() ? QString() : MascaraSenhaGbak);
    p.Conexao.Executada = _AConexao.Texto(false);
    if (!completa.contains(QLatin1String("-user")))
        p.Padroes.Junta(QStringLiteral(" -USER SYSDBA "));
    // The second argument is empty on purpose: the screen shows " -PAS ****** " while the executed
    // line gets nothing, as the password goes through the environment.
    if (!completa.contains(QLatin1String("-pas")))
        p.Padroes.Junta(QStringLiteral(" -PAS ") + MascaraSenhaGbak + QLatin1Char(' '), QString());
    p.Senha = CredenciaisGbak(_AConexao, _ASenhaPadrao).Senha;
    return p;
}

TzComandoGbak Comando(const TzPecasGbak &_APecas, const QString &_ASenha, const QString &_APrograma = ProgramaGbak)
{
    TzComandoGbak c;
    c.Programa = _APrograma;
    c.Parametros = _APecas.Executada;
    c.Exibicao = _APrograma + QLatin1Char(' ') + _APecas.Exibida;
    c.Senha = _ASenha;
    return c;
}

} // namespace

// Joins the parts that are filled in, with separators only where needed: server "srv", port "3050"
// and base "/d/b.fdb" give "srv/3050:/d/b.fdb". Without server and port the base stands alone,
// with no leading colon. Blanks are not quoted here.
QString TextoConexao(const QString &_AServidor, const QString &_APorta, const QString &_ABase, const QString &_AUsuario,
                     const QString &_ASenha)
{
    QString t = _AServidor;
    if (!_APorta.isEmpty())
        t += QLatin1Char('/') + _APorta;
    if (!_ABase.isEmpty()) {
        if (!t.isEmpty())
            t += QLatin1Char(':');
        t += _ABase;
    }
    if (!_AUsuario.isEmpty())
        t += QStringLiteral(" -USER ") + _AUsuario;
    if (!_ASenha.isEmpty())
        t += QStringLiteral(" -PAS ") + _ASenha;
    return t;
}

// Applies the same test as PartesConexao, so the user and password returned are those the command
// will use: SYSDBA or _ASenhaPadrao when the connection brings none.
TzCredenciaisGbak CredenciaisGbak(const TzConexaoGbak &_AConexao, const QString &_ASenhaPadrao)
{
    const QString completa = _AConexao.Texto(true).toLower();
    return {completa.contains(QLatin1String("-user")) ? _AConexao.Usuario : QStringLiteral("SYSDBA"),
            completa.contains(QLatin1String("-pas")) ? _AConexao.Senha : _ASenhaPadrao};
}

QString TzConexaoGbak::Texto(bool _AComSenha) const
{
    return TextoConexao(Servidor, Porta, Base, Usuario, _AComSenha ? Senha : QString());
}

TzOpcoesProcesso TzComandoGbak::Opcoes() const
{
    TzOpcoesProcesso o;
    // gbak and gfix read ISC_PASSWORD by themselves, which keeps the password out of the process
    // list. With an empty password the variable is not set here.
    if (!Senha.isEmpty())
        o.ambiente.insert(QStringLiteral("ISC_PASSWORD"), Senha);
    o.entrada = QByteArray();
    return o;
}

// Turns a connection into one flat file name under "Firebird/". With destination "/bk/",
// "srv/3050:/d/b.fdb -USER X" becomes "srv_3050__d_b.fdb", loses the extension and ends as
// "/bk/Firebird/srv_3050__d_b.FBK". _ADirDestino must end in a slash.
QString NomeArquivoBackupFirebird(const QString &_AConexaoComSenha, const QString &_ADirDestino)
{
    QString n = _AConexaoComSenha;
    for (const QChar c : {QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char(':')})
        n.replace(c, QLatin1Char('_'));
    // Depois do primeiro branco vêm usuário e senha.
    const qsizetype branco = n.indexOf(QLatin1Char(' '));
    // This cut must come before the search for the last dot, since a user or password could
    // contain one.
    if (branco >= 0)
        n.truncate(branco);
    const qsizetype ponto = n.lastIndexOf(QLatin1Char('.'));
    const QString extensao = ponto < 0 ? QString() : n.mid(ponto);
    // Only a dot plus three characters is taken as an extension and removed. "base.fdb3" keeps its
    // ending and becomes "base.fdb3.FBK".
    if (extensao.size() == 4)
        n.truncate(ponto);
    n += extensao.compare(QLatin1String(".gdb"), Qt::CaseInsensitive) == 0 ? QStringLiteral(".GBK")
                                                                           : QStringLiteral(".FBK");
    return _ADirDestino + QStringLiteral("Firebird/") + n;
}

QString NomeBaseVelha(const QString &_ABase)
{
    QString r = _ABase;
    // Replaces the first ".fdb" in any case: "/d/dados.FDB" becomes "/d/dadosvelho.fdb". A path
    // without it comes back unchanged, so the caller then has the same name for old and new.
    const qsizetype p = r.indexOf(QLatin1String(".fdb"), 0, Qt::CaseInsensitive);
    if (p >= 0)
        r.replace(p, 4, QStringLiteral("velho.fdb"));
    return r;
}

TzComandoGbak ComandoBackupGbak(const TzConexaoGbak &_AConexao, const QString &_AArquivoBackup,
                                const QString &_ASenhaPadrao)
{
    const TzPartesConexao p = PartesConexao(_AConexao, _ASenhaPadrao);
    TzPecasGbak l;
    l.Junta(QStringLiteral("-Backup -z "));
    l.Junta(p.Conexao.Exibida, p.Conexao.Executada);
    l.Junta(QStringLiteral(" \"") + _AArquivoBackup + QStringLiteral("\" "));
    l.Junta(p.Padroes.Exibida, p.Padroes.Executada);
    // The report sits beside the backup, with ".log" added to its full name, as in "b.FBK.log".
    l.Junta(QStringLiteral(" -v -y ") + CitarComBranco(_AArquivoBackup + QStringLiteral(".log")));
    return Comando(l, p.Senha);
}

// Compares the text alone, with no name lookup: the machine's own host name or network address
// gives false, and so does an empty server.
bool ServidorDestaMaquina(const TzConexaoGbak &_AConexao)
{
    const QString s = _AConexao.Servidor.trimmed().toLower();
    return s == QLatin1String("localhost") || s == QLatin1String("127.0.0.1") || s == QLatin1String("::1")
           || s == QLatin1String("[::1]");
}

namespace {

// "-se servidor/porta:service_mgr", com o IPv6 entre colchetes; a base vai sem o servidor, que
// já é o do serviço.
struct TzServico
{
    QString Chave;
    TzPartesConexao Partes;
};

TzServico Servico(const TzConexaoGbak &_AConexao, const QString &_ASenhaPadrao)
{
    // Works on a copy, so the caller's connection keeps its server and port.
    TzConexaoGbak base = _AConexao;
    base.Servidor.clear();
    base.Porta.clear();
    QString servidor = _AConexao.Servidor.trimmed();
    // Without brackets the colons of an IPv6 address would run into the one before service_mgr.
    // "::1" with port "3050" becomes "-se [::1]/3050:service_mgr "; an address already in brackets
    // is left as it is.
    if (servidor.contains(QLatin1Char(':')) && !servidor.startsWith(QLatin1Char('[')))
        servidor = QLatin1Char('[') + servidor + QLatin1Char(']');
    if (!_AConexao.Porta.isEmpty())
        servidor += QLatin1Char('/') + _AConexao.Porta;
    return {QStringLiteral("-se ") + servidor + QStringLiteral(":service_mgr "), PartesConexao(base, _ASenhaPadrao)};
}

} // namespace

TzComandoGbak ComandoBackupGbakServico(const TzConexaoGbak &_AConexao, const QString &_AArquivoBackup,
                                       const QString &_ASenhaPadrao)
{
    const TzServico s = Servico(_AConexao, _ASenhaPadrao);
    TzPecasGbak l;
    l.Junta(QStringLiteral("-Backup -z ") + s.Chave);
    l.Junta(s.Partes.Conexao.Exibida, s.Partes.Conexao.Executada);
    l.Junta(QStringLiteral(" \"") + _AArquivoBackup + QStringLiteral("\" "));
    l.Junta(s.Partes.Padroes.Exibida, s.Partes.Padroes.Executada);
    // There is no -y in this form, so the messages stay in the output, where
    // FaltaConclusaoGbakServico looks for the closing one.
    l.Junta(QStringLiteral(" -v"));
    return Comando(l, s.Partes.Senha);
}

TzComandoGbak ComandoRestoreGbakServico(const TzConexaoGbak &_AConexao, const QString &_AArquivoBackup,
                                        const QString &_ASenhaPadrao)
{
    const TzServico s = Servico(_AConexao, _ASenhaPadrao);
    TzPecasGbak l;
    // A restore names the backup first and the database second, the reverse of the backup command.
    l.Junta(QStringLiteral("-c ") + s.Chave + QStringLiteral("\"") + _AArquivoBackup + QStringLiteral("\" "));
    l.Junta(s.Partes.Conexao.Exibida, s.Partes.Conexao.Executada);
    l.Junta(QStringLiteral(" "));
    l.Junta(s.Partes.Padroes.Exibida, s.Partes.Padroes.Executada);
    l.Junta(QStringLiteral(" -v"));
    return Comando(l, s.Partes.Senha);
}

// Returns empty when the closing message is found, otherwise the text of the failure. The message
// differs between backup and restore, so _ARestore must match the command that ran. It is searched
// for inside each line, so a prefix such as "gbak: " does not matter.
QString FaltaConclusaoGbakServico(const QString &_ASaida, bool _ARestore)
{
    const QLatin1String fim = _ARestore ? QLatin1String("finishing, closing, and going home")
                                        : QLatin1String("closing file, committing, and finishing");
    for (const QString &l : LinhasDoTexto(_ASaida))
        if (l.contains(fim))
            return {};
    return QStringLiteral("gbak: o gerenciador de serviços terminou sem a última mensagem do gbak (\"") + fim
           + QStringLiteral("\"): o ") + (_ARestore ? QStringLiteral("restore") : QStringLiteral("backup"))
           + QStringLiteral(" não foi até o fim.");
}

TzComandoGbak ComandoRestoreGbak(const TzConexaoGbak &_AConexao, const QString &_AArquivoBackup,
                                 const QString &_ASenhaPadrao, const QString &_ARelatorio)
{
    const TzPartesConexao p = PartesConexao(_AConexao, _ASenhaPadrao);
    TzPecasGbak l;
    // O Firebird 3 recusa uma chave repetida: "-v" só uma vez.
    l.Junta(QStringLiteral("-c \"") + _AArquivoBackup + QStringLiteral("\" "));
    l.Junta(p.Conexao.Exibida, p.Conexao.Executada);
    l.Junta(QStringLiteral(" "));
    l.Junta(p.Padroes.Exibida, p.Padroes.Executada);
    // Without a report name the log goes beside the database being restored, using the base path
    // without the server.
    l.Junta(QStringLiteral(" -v -y ")
            + CitarComBranco(_ARelatorio.isEmpty() ? _AConexao.Base + QStringLiteral(".log") : _ARelatorio));
    return Comando(l, p.Senha);
}

TzComandoGbak ComandoValidacaoGfix(const TzConexaoGbak &_AConexao, const QString &_ASenhaPadrao)
{
    const TzPartesConexao p = PartesConexao(_AConexao, _ASenhaPadrao);
    TzPecasGbak l;
    // -n: só confere; sem ele o gfix conserta, gravando na base que valida.
    l.Junta(QStringLiteral("-v -full -n "));
    l.Junta(p.Conexao.Exibida, p.Conexao.Executada);
    l.Junta(QStringLiteral(" "));
    l.Junta(p.Padroes.Exibida, p.Padroes.Executada);
    return Comando(l, p.Senha, ProgramaGfix);
}

QString TextoFalhaGbak(const QString &_AEtapa, int _AStatus, const QString &_AConexaoSemSenha, const QString &_ALog)
{
    // Only the exact text "Restore" selects the restore stage; any other is reported as a Firebird
    // failure.
    const TzEtapaFalha etapa = _AEtapa == QLatin1String("Restore") ? TzEtapaFalha::Restore : TzEtapaFalha::Firebird;
    return TextoFalha({etapa, -1, _AConexaoSemSenha, _ALog, _AStatus});
}

QString LogFalhaGbak(const QString &_ASaida, const QString &_ARelatorio)
{
    // Output from the process takes precedence, and the report is consulted only when there is
    // none.
    if (!_ASaida.isEmpty())
        return _ASaida;
    // Com -y o gbak escreve tudo, também os erros, no relatório e nada na saída.
    QStringList linhas;
    // Blank lines are dropped before counting, so they do not use up the ten places. Indentation
    // on the left is kept.
    for (const QString &l : LinhasDoTexto(_ARelatorio))
        if (!AparaBrancos(l).isEmpty())
            linhas << AparaBrancosDireita(l);
    if (linhas.isEmpty())
        return QStringLiteral("gbak.exe não Encontrado.");
    // Keeps the tail: 25 lines start at index 15, while 4 lines would give -6, which qMax raises
    // to 0 so all are kept.
    return linhas.mid(qMax<qsizetype>(0, linhas.size() - LinhasRelatorio)).join(QStringLiteral("\r\n"));
}
