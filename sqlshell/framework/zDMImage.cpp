/*
 * Fills a table of named icons from the application's style and serves them through the object or
 * through a free function that accepts its absence.
 */
#include "sqlshell/framework/zDMImage.h"

#include <QApplication>
#include <QStyle>

QPointer<TzDMImage> zDMImage;

TzDMImage::TzDMImage(QObject *_AOwner) : QObject(_AOwner)
{
    setObjectName(QStringLiteral("zDMImage"));
    // The icons come from the application's style, so the QApplication has to exist before this
    // object.
    QStyle *estilo = QApplication::style();
    FImagens.insert(QStringLiteral("executar"), estilo->standardIcon(QStyle::SP_MediaPlay));
    FImagens.insert(QStringLiteral("commit"), estilo->standardIcon(QStyle::SP_DialogApplyButton));
    FImagens.insert(QStringLiteral("rollback"), estilo->standardIcon(QStyle::SP_DialogCancelButton));
    FImagens.insert(QStringLiteral("aplicacao"), estilo->standardIcon(QStyle::SP_DriveNetIcon));
    QApplication::setWindowIcon(FImagens.value(QStringLiteral("aplicacao")));
}

QIcon TzDMImage::Imagem(const QString &_ANome) const { return FImagens.value(_ANome); }

QIcon ImagemCompartilhada(const QString &_ANome) { return zDMImage ? zDMImage->Imagem(_ANome) : QIcon(); }
