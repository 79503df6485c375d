#pragma once
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

// Fábricas dos controles das janelas, um nome por tipo de widget. O nome (objectName) é a
// chave do controle no arquivo do job: quem não é gravado fica sem nome.

// Rótulo; com parceiro, o atalho (&) do texto leva o foco a ele.
QLabel *NovoRotulo(QWidget *_APai, const QString &_ATexto, QWidget *_AParceiro = nullptr, const QString &_ANome = {});
// Caixa de texto de uma linha.
QLineEdit *NovaEdicao(QWidget *_APai, const QString &_ANome, const QString &_ATexto = {}, const QString &_ADica = {});
// Caixa de senha: asteriscos no lugar dos caracteres, como no Windows.
QLineEdit *NovaEdicaoSenha(QWidget *_APai, const QString &_ANome);
// Caixa de marcar.
QCheckBox *NovaMarca(QWidget *_APai, const QString &_ANome, const QString &_ATexto, bool _AMarcada = false);
QPushButton *NovoBotao(QWidget *_APai, const QString &_ANome, const QString &_ATexto, const QString &_ADica = {});
// Botão "..." de procurar um arquivo ou pasta.
QToolButton *NovoBotaoProcurar(QWidget *_APai, const QString &_ANome, const QString &_ADica = {});

// Ampulheta enquanto dura o escopo; volta ao normal também quando a ação falha.
class TzCursorEspera
{
public:
    TzCursorEspera();
    ~TzCursorEspera();
    TzCursorEspera(const TzCursorEspera &) = delete;
    TzCursorEspera &operator=(const TzCursorEspera &) = delete;
};

// Widget de qualquer tipo com o seu nome.
template <typename T> T *NovoNomeado(QWidget *_APai, const QString &_ANome)
{
    auto *w = new T(_APai);
    w->setObjectName(_ANome);
    return w;
}
