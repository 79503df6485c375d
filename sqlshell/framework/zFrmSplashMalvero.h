#pragma once
#include <QLabel>
#include <QStringList>
#include <QWidget>

// Imagem de um formulário (o TImage do framework).
using TzImage = QLabel;

// Janela de abertura dos programas do framework: a imagem de fundo, os itens (módulos) e o
// nome do aplicativo. Some sozinha quando a primeira janela principal aparece.
class TzFrmSplashMalvero : public QWidget
{
    Q_OBJECT
public:
    explicit TzFrmSplashMalvero(QWidget *_AOwner = nullptr);

    virtual QStringList GetListaSplashItens() const;
    virtual QString GetAppName() const;

protected:
    void showEvent(QShowEvent *_AEvento) override;
    bool eventFilter(QObject *_AObjeto, QEvent *_AEvento) override;

    TzImage *zImageFundo;

private:
    QLabel *FLabelItens;
    QLabel *FLabelAppName;
};
