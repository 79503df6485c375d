#pragma once
#include <QDialog>
#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;

// O que o usuário digitou no log-in.
struct TzDadosLogin
{
    QString Banco; // servidor/porta:caminho
    QString Usuario;
    QString Senha;
};

// Diálogo de log-in do framework: banco (de início o último em que o usuário entrou, com um
// botão para procurar o arquivo), usuário e senha (padrão: a senha do administrador das
// configurações). Não conecta; quem o usa decide o que fazer com os dados.
class TzFrmLoginMalvero : public QDialog
{
    Q_OBJECT
public:
    explicit TzFrmLoginMalvero(QWidget *_AOwner = nullptr);

    static std::unique_ptr<TzFrmLoginMalvero> Criar(QWidget *_AOwner);

    // Mostra o diálogo (modal); nullopt quando o usuário cancela.
    virtual std::optional<TzDadosLogin> Executar();
    TzDadosLogin Dados() const;

private:
    void ProcurarBanco();

    QLineEdit *EditBanco;
    QPushButton *BotaoProcurarBanco;
    QLineEdit *EditUsuario;
    QLineEdit *EditSenha;
    QPushButton *BotaoEntrar;
    QPushButton *BotaoCancelar;
};

// Classe do diálogo de log-in entregue ao módulo de conexão.
using TzFrmLoginClass = std::unique_ptr<TzFrmLoginMalvero> (*)(QWidget *_AOwner);
