/*
 * Opens a help topic through AbrirAjuda while a recorder stands in for the desktop URL opener,
 * then walks the HTML pages of the help folder and checks that their relative links and anchors
 * resolve on disk. The recorder captures a local list, so it is removed as soon as the call
 * returns, and the rest works on files alone.
 */
#include "platform/zCaminhos.h"
#include "platform/zDesktop.h"
#include "shared/zUtilSistema.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using zTesteUtil::Ler;

// A ajuda que acompanha o programa: F1 abre o tópico, e toda página e âncora ligada existe.
TEST(AjudaDoPrograma, TopicoDoF1AbreEAsLigacoesExistem)
{
    QList<QUrl> abertas;
    zDesktop::DefinirAbridorUrl([&](const QUrl &u) {
        abertas << u;
        return true;
    });
    AbrirAjuda("zBackup.htm");
    zDesktop::DefinirAbridorUrl({});
    const QString pasta = zCaminhos::DirPrograma() + "ajuda/";
    ASSERT_EQ(abertas.size(), 1);
    EXPECT_EQ(abertas.constFirst(), QUrl::fromLocalFile(pasta + "zBackup.html"));
    ASSERT_TRUE(QFile::exists(pasta + "zBackup.html"));

    const QStringList paginas = QDir(pasta).entryList({"*.html"}, QDir::Files);
    EXPECT_GE(paginas.size(), 2);
    // Ligações relativas: a página e, quando há "#", a âncora dentro dela.
    static const QRegularExpression ligacao(R"re((?:href|src)="([^"#:]*)(?:#([^"]*))?")re");
    for (const QString &p : paginas) {
        const QString html = QString::fromUtf8(Ler(pasta + p));
        EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">")) << p.toStdString();
        // The pattern admits no colon before the "#", so "https:" and "mailto:" targets never
        // match and stay out of the check.
        for (auto it = ligacao.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            // A link such as "#topo" captures an empty page name and means the current page;
            // "a.html#x" gives a.html and x.
            const QString alvo = m.captured(1).isEmpty() ? p : m.captured(1);
            ASSERT_TRUE(QFile::exists(pasta + alvo)) << p.toStdString() << " liga a " << alvo.toStdString();
            if (!m.captured(2).isEmpty()) {
                EXPECT_TRUE(QString::fromUtf8(Ler(pasta + alvo)).contains("id=\"" + m.captured(2) + "\""))
                    << p.toStdString() << " liga a " << alvo.toStdString() << "#" << m.captured(2).toStdString();
            }
        }
    }
}
