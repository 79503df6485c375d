#pragma once
#include "backup/execucao/zJobBackup.h"

#include <QFrame>
#include <QString>

class QLineEdit;

// Uma base do job numa linha: servidor, porta, base, usuário e senha. Para a leitura por
// reflexão (U_Funcoes) é um quadro à parte (propriedade "zQuadro").
class TfraFbBase : public QFrame
{
    Q_OBJECT
public:
    explicit TfraFbBase(QWidget *_APai = nullptr);

    QLineEdit *EditServidor;
    QLineEdit *EditPorta;
    QLineEdit *EditBase;
    QLineEdit *EditUser;
    QLineEdit *EditSenha;

    // A senha verdadeira enquanto a caixa mostra só a máscara; vazia fora disso.
    QString FSenha;

    QString AsText(bool _AComSenha) const;
    // A base do job que o quadro mostra, com a senha verdadeira.
    TzBaseJob BaseDoJob() const;
    // Mostra a base do job, com a senha mascarada.
    void MostrarBase(const TzBaseJob &_ABase);
    // Troca o texto da caixa de senha por "*" (um por caractere) e guarda a senha em FSenha.
    void OcultarSenha();
    // Devolve a senha guardada à caixa.
    void MostrarSenha();

signals:
    // Qualquer mudança nas caixas: o job mudou.
    void Alterado();

private:
    void EditSenhaChange();
};

// Senha verdadeira na caixa enquanto dura o escopo; mascarada de novo na saída, também em erro.
class TzSenhaVisivel
{
public:
    explicit TzSenhaVisivel(TfraFbBase *_AQuadro) : FQuadro(_AQuadro) { FQuadro->MostrarSenha(); }
    ~TzSenhaVisivel() { FQuadro->OcultarSenha(); }
    TzSenhaVisivel(const TzSenhaVisivel &) = delete;
    TzSenhaVisivel &operator=(const TzSenhaVisivel &) = delete;

private:
    TfraFbBase *FQuadro;
};
