/*
 * Shows a frameless splash window that hides itself when a main window appears. The constructor
 * creates the image and the labels and starts watching the application's events; showEvent sizes,
 * fills and centres the window each time it is shown. The item list and the name come from virtual
 * methods that are empty here, for a derived class to override.
 */
#include "sqlshell/framework/zFrmSplashMalvero.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QScreen>

TzFrmSplashMalvero::TzFrmSplashMalvero(QWidget *_AOwner)
    : QWidget(_AOwner, Qt::SplashScreen | Qt::FramelessWindowHint),
      zImageFundo(new TzImage(this)),
      FLabelItens(new QLabel(this)),
      FLabelAppName(new QLabel(this))
{
    setObjectName(QStringLiteral("zFrmSplashMalvero"));
    // A abertura não segura o programa aberto quando é a última janela.
    setAttribute(Qt::WA_QuitOnClose, false);
    zImageFundo->setObjectName(QStringLiteral("zImageFundo"));
    zImageFundo->setScaledContents(false);
    FLabelItens->setObjectName(QStringLiteral("LabelItens"));
    FLabelAppName->setObjectName(QStringLiteral("LabelAppName"));
    FLabelItens->setStyleSheet(QStringLiteral("color: #e8f1f8; font-size: 13px;"));
    FLabelAppName->setStyleSheet(QStringLiteral("color: white; font-size: 19px; font-weight: bold;"));
    FLabelItens->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FLabelAppName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The filter sits on the application because the main window is not known here. Qt drops it
    // when this object is destroyed.
    qApp->installEventFilter(this);
}

QStringList TzFrmSplashMalvero::GetListaSplashItens() const { return {}; }

QString TzFrmSplashMalvero::GetAppName() const { return {}; }

void TzFrmSplashMalvero::showEvent(QShowEvent *_AEvento)
{
    // Os textos vêm das operações virtuais: só aqui a classe derivada já está completa.
    const QSize tamanho = zImageFundo->pixmap().isNull() ? QSize(700, 467) : zImageFundo->pixmap().size();
    setFixedSize(tamanho);
    zImageFundo->setGeometry(rect());
    const int largura = tamanho.width();
    const int altura = tamanho.height();
    // Positions are percentages of the window, multiplied before dividing because 62 / 100 alone
    // would be 0 in integers. At 700 by 467 this label gets x 434, y 84, width 238 and height 289.
    FLabelItens->setGeometry(largura * 62 / 100, altura * 18 / 100, largura * 34 / 100, altura * 62 / 100);
    FLabelAppName->setGeometry(largura * 5 / 100, altura * 86 / 100, largura * 90 / 100, altura * 12 / 100);
    QStringList linhas;
    for (const QString &item : GetListaSplashItens())
        linhas << QStringLiteral("\u25B8  ") + item;
    FLabelItens->setText(linhas.join(QLatin1Char('\n')));
    FLabelAppName->setText(GetAppName());
    // rect().center() is half the window's size, so subtracting it from the screen's centre gives
    // the top left corner that move() expects.
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    QWidget::showEvent(_AEvento);
}

bool TzFrmSplashMalvero::eventFilter(QObject *_AObjeto, QEvent *_AEvento)
{
    // The filter sees the events of the whole application, so the cheap tests come before the
    // cast. The event is only observed and still goes on to its receiver.
    if (_AEvento->type() == QEvent::Show && isVisible()) {
        const auto *janela = qobject_cast<QMainWindow *>(_AObjeto);
        // A QMainWindow embedded in another widget is not a window of its own and does not hide
        // the splash.
        if (janela && janela->isWindow())
            hide();
    }
    return QWidget::eventFilter(_AObjeto, _AEvento);
}
