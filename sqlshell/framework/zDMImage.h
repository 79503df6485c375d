#pragma once
#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>

// Imagens compartilhadas pelas janelas do framework; ao ser criado, dá o ícone da aplicação.
class TzDMImage : public QObject
{
    Q_OBJECT
public:
    explicit TzDMImage(QObject *_AOwner);

    // Ícone pelo nome ("executar", "commit", "rollback", "aplicacao"); vazio quando não há.
    QIcon Imagem(const QString &_ANome) const;

private:
    QHash<QString, QIcon> FImagens;
};

extern QPointer<TzDMImage> zDMImage;

// Ícone do módulo de imagens, ou vazio quando ele não foi criado.
QIcon ImagemCompartilhada(const QString &_ANome);
