#pragma once
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QVBoxLayout;

// Grupo de opções com título: uma lista de itens mostrados como botões de rádio, um só
// escolhido (ou nenhum: -1). A escolha pelo usuário ou por DefinirItemIndex emite
// ItemIndexMudou, só quando o índice muda.
class TzRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit TzRadioGroup(QWidget *_AParent = nullptr);
    TzRadioGroup(const QString &_ATitulo, QWidget *_AParent = nullptr);

    // Troca os itens; a escolha fica se o índice ainda existir, senão vira -1.
    void DefinirItens(const QStringList &_AItens);
    QStringList Itens() const { return FItens; }
    int ItemIndex() const { return FItemIndex; }
    // Índice fora de -1..Itens().size()-1 é ignorado.
    void DefinirItemIndex(int _AIndice);

signals:
    void ItemIndexMudou(int _AIndice);

private:
    QStringList FItens;
    int FItemIndex = -1;
    bool FMarcando = false;
    QButtonGroup *FBotoes;
    QVBoxLayout *FLayout;
    void MarcarBotao();
};
