/*
 * Gives the framework's opening window the picture, module list and name of this program. The
 * picture is set once in the constructor, while the texts are supplied through two virtual methods
 * of the base class.
 */
#include "sqlshell/zFrmSQLSplash_U.h"

#include <QPixmap>

// Recursos de uma biblioteca estática precisam ser registrados por quem os usa.
static void registrarImagens() { Q_INIT_RESOURCE(zSQL); }

QPointer<TzFrmSQLSplash> zFrmSQLSplash;

namespace {
const char *const ItensSplash =
    "Faturamento;Financeiro;Estoque;Compras;Vendas;Fiscal;Contabilidade;Folha de Pagamento;Produção";
}

TzFrmSQLSplash::TzFrmSQLSplash(QWidget *_AOwner) : TzFrmSplashMalvero(_AOwner)
{
    // Must come before the pixmap is loaded: until the resource is registered, the ":/zSQL" path
    // finds nothing and the picture would be empty.
    registrarImagens();
    setObjectName(QStringLiteral("zFrmSQLSplash"));
    setWindowTitle(QStringLiteral("zFrmSQLSplash"));
    zImageFundo->setPixmap(QPixmap(QStringLiteral(":/zSQL/zFrmSQLSplash.png")));
    zImageFundo->setFixedSize(700, 467);
}

QStringList TzFrmSQLSplash::GetListaSplashItens() const
{
    // The semicolon is the separator, so a module name cannot contain one; the present text gives
    // nine items.
    return QString::fromUtf8(ItensSplash).split(QLatin1Char(';'));
}

QString TzFrmSQLSplash::GetAppName() const { return QStringLiteral("EXECUTOR DE COMANDOS SQL"); }
