/*
 * Turns one TzUsoPrograma description into the --help text, the --version line and a troff manual
 * page. TratarAjudaVersao picks the text from the first argument and prints it; PaginaManual hands
 * its text back to the caller. Help and manual both append the settings table from zConfiguracoes,
 * so a new setting shows up in the two without changes here. Help text passes through quebrar for
 * line width, manual text through roff for escaping.
 */
#include "shared/zUsoPrograma.h"

#include "platform/zConfiguracoes.h"

#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

// Shared by TextoAjuda and PaginaManual, so the program's own argument list doesn't need to carry
// these two options.
const TzArgumentoUso OpcaoAjuda{QStringLiteral("--help"), QStringLiteral("mostra este uso e sai")};
const TzArgumentoUso OpcaoVersao{QStringLiteral("--version"), QStringLiteral("mostra a versão e sai")};

// Quebra um parágrafo em linhas de até _ALargura colunas, cada uma com o recuo dado.
QString quebrar(const QString &_ATexto, const QString &_ARecuo, qsizetype _ALargura = 79)
{
    // simplified() turns single line breaks inside the paragraph into spaces, so the source text
    // may be wrapped freely. Empty text gives an empty result, without a blank line.
    QString r;
    QString linha;
    for (const QString &palavra : _ATexto.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the space before the word. With a recuo of 6 and a linha of 68, a word of 4
        // fits exactly (79) and one of 5 starts a new line. A word wider than the limit is not
        // cut: it gets a line to itself and overflows.
        if (!linha.isEmpty() && _ARecuo.size() + linha.size() + 1 + palavra.size() > _ALargura) {
            r += _ARecuo + linha + QLatin1Char('\n');
            linha.clear();
        }
        linha += (linha.isEmpty() ? QString() : QStringLiteral(" ")) + palavra;
    }
    if (!linha.isEmpty())
        r += _ARecuo + linha + QLatin1Char('\n');
    return r;
}

QStringList paragrafos(const QString &_ATexto)
{
    QStringList r;
    // Three line breaks in a row leave one at the start of the next piece; the callers remove it
    // with simplified().
    for (const QString &p : _ATexto.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty())
            r << p;
    return r;
}

QString textoDefinicao(const zConfiguracoes::TzDefinicao &_ADef)
{
    // A null default and an empty one both read as "vazio". The two-argument arg() substitutes in
    // one pass, so a "%2" inside the description stays as written.
    return QStringLiteral("%1 Padrão: %2.")
        .arg(QString::fromUtf8(_ADef.Descricao),
             _ADef.Padrao && *_ADef.Padrao ? QString::fromUtf8(_ADef.Padrao) : QStringLiteral("vazio"));
}

// Primeira letra maiúscula: o resumo abre uma frase na ajuda e fica minúsculo no manual.
QString frase(QString _ATexto)
{
    // Indexing position 0 of an empty string is out of range, hence the test.
    if (!_ATexto.isEmpty())
        _ATexto[0] = _ATexto.at(0).toUpper();
    return _ATexto;
}

QString textoArquivoConfig()
{
    return QStringLiteral("Lidas da variável de ambiente, senão do arquivo %1 da pasta do programa (ou do arquivo "
                          "indicado por %2), senão do padrão.")
        .arg(QLatin1String(zConfiguracoes::NomeArquivo), QLatin1String(zConfiguracoes::AmbienteArquivo));
}

// Texto em troff: barra invertida e hífen escapados, nenhuma linha começando por "." ou "'".
QString roff(const QString &_ATexto)
{
    QString t = _ATexto;
    // The backslash goes first: the hyphen's replacement brings in a backslash of its own, which
    // the other order would escape again, turning "-" into "\e-" instead of "\-".
    t.replace(QLatin1Char('\\'), QLatin1String("\\e")).replace(QLatin1Char('-'), QLatin1String("\\-"));
    // "\&" prints nothing but keeps troff from taking the line as a request. Just the start of the
    // text is tested, so a paragraph has to be joined into one line beforehand, as PaginaManual
    // does.
    if (t.startsWith(QLatin1Char('.')) || t.startsWith(QLatin1Char('\'')))
        t.prepend(QLatin1String("\\&"));
    return t;
}

QString itemRoff(const QString &_AForma, const QString &_ADescricao)
{
    return QStringLiteral(".TP\n.B %1\n%2\n").arg(roff(_AForma), roff(_ADescricao));
}

bool imprimir(const QString &_ATexto)
{
    // Counted in UTF-8 bytes, not in characters: accented letters take more than one. The fflush
    // is part of the result, since a full disk or closed pipe may show up no earlier than that.
    const QByteArray b = _ATexto.toUtf8();
    return std::fwrite(b.constData(), 1, size_t(b.size()), stdout) == size_t(b.size()) && std::fflush(stdout) == 0;
}

} // namespace

QString VersaoZMalvero() { return QStringLiteral(ZM_VERSAO); }

QString TextoVersao(const TzUsoPrograma &_AUso) { return QStringLiteral("%1 %2\n").arg(_AUso.Nome, VersaoZMalvero()); }

QString TextoAjuda(const TzUsoPrograma &_AUso)
{
    // The space belongs to the synopsis, so a program without one gets no trailing blank. The full
    // stop comes from the template, so Resumo must not bring its own.
    QString t = QStringLiteral("Uso: %1%2\n       %1 --help | --version\n\n%3.\n")
                    .arg(_AUso.Nome, _AUso.Sinopse.isEmpty() ? QString() : QLatin1Char(' ') + _AUso.Sinopse,
                         frase(_AUso.Resumo));
    for (const QString &p : paragrafos(_AUso.Descricao))
        t += QLatin1Char('\n') + quebrar(p, QString());
    t += QStringLiteral("\nArgumentos:\n");
    // Copied because the description is const; the two common options go after the program's
    // arguments.
    QList<TzArgumentoUso> argumentos = _AUso.Argumentos;
    argumentos << OpcaoAjuda << OpcaoVersao;
    for (const TzArgumentoUso &a : argumentos)
        t += QStringLiteral("  %1\n").arg(a.Forma) + quebrar(a.Descricao, QStringLiteral("      "));
    t += QStringLiteral("\nConfigurações:\n") + quebrar(textoArquivoConfig(), QStringLiteral("  "));
    for (const zConfiguracoes::TzDefinicao &d : zConfiguracoes::Definicoes())
        t += QStringLiteral("  %1 (%2)\n").arg(QLatin1String(d.Chave), QLatin1String(d.Ambiente))
             + quebrar(textoDefinicao(d), QStringLiteral("      "));
    return t;
}

QString PaginaManual(const TzUsoPrograma &_AUso)
{
    QString t = QStringLiteral(".TH %1 1 \"\" \"zMalvero %2\" \"Comandos do usuário\"\n")
                    .arg(_AUso.Nome.toUpper(), VersaoZMalvero());
    t += QStringLiteral(".SH NOME\n%1 \\- %2\n").arg(roff(_AUso.Nome), roff(_AUso.Resumo));
    t += QStringLiteral(".SH SINOPSE\n.B %1\n%2\n.br\n.B %1\n\\-\\-help | \\-\\-version\n")
             .arg(roff(_AUso.Nome), roff(_AUso.Sinopse));
    t += QStringLiteral(".SH DESCRIÇÃO\n");
    const QStringList ps = paragrafos(_AUso.Descricao);
    // No .PP before the first paragraph, as .SH already opens one.
    for (qsizetype i = 0; i < ps.size(); ++i)
        t += (i ? QStringLiteral(".PP\n") : QString()) + roff(ps.at(i).simplified()) + QLatin1Char('\n');
    // Without arguments the heading is left out. The help text keeps its heading because the
    // common options are listed under it; here they have a section of their own.
    if (!_AUso.Argumentos.isEmpty())
        t += QStringLiteral(".SH ARGUMENTOS\n");
    for (const TzArgumentoUso &a : _AUso.Argumentos)
        t += itemRoff(a.Forma, a.Descricao);
    t += QStringLiteral(".SH OPÇÕES\n") + itemRoff(OpcaoAjuda.Forma, OpcaoAjuda.Descricao)
         + itemRoff(OpcaoVersao.Forma, OpcaoVersao.Descricao);
    t += QStringLiteral(".SH CONFIGURAÇÕES\n") + roff(textoArquivoConfig()) + QLatin1Char('\n');
    for (const zConfiguracoes::TzDefinicao &d : zConfiguracoes::Definicoes())
        t += itemRoff(QStringLiteral("%1 (%2)").arg(QLatin1String(d.Chave), QLatin1String(d.Ambiente)),
                      textoDefinicao(d));
    t += QStringLiteral(".SH ARQUIVOS\n")
         + itemRoff(QStringLiteral("<pasta do programa>/") + QLatin1String(zConfiguracoes::NomeArquivo),
                    QStringLiteral("as configurações; no pacote, um link para /etc/zmalvero/zmalvero.conf"))
         + itemRoff(QStringLiteral("<pasta do programa>/ajuda/"), QStringLiteral("as páginas de ajuda"));
    return t;
}

std::optional<int> TratarAjudaVersao(int argc, const char *const *argv, const TzUsoPrograma &_AUso)
{
    // Protects argv[1]. Later positions are not looked at: "arquivo.zbk --help" returns nullopt
    // and the program goes on normally.
    if (argc < 2)
        return std::nullopt;
    if (std::strcmp(argv[1], "--help") == 0)
        return imprimir(TextoAjuda(_AUso)) ? 0 : 1;
    if (std::strcmp(argv[1], "--version") == 0)
        return imprimir(TextoVersao(_AUso)) ? 0 : 1;
    return std::nullopt;
}
