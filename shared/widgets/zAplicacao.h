#pragma once
#include <QApplication>
#include <QTranslator>

// Aplicação dos três programas. Carrega a tradução pt_BR do próprio Qt (botões e diálogos padrão),
// qualquer que seja a língua do sistema. Uma exceção que sai de um tratador de evento vira uma caixa
// de erro com o título da aplicação, e a janela continua utilizável.
class TzAplicacao : public QApplication
{
public:
    // _ATraducaoQt false: sem a tradução (o main dos testes; quem precisa dela a carrega).
    TzAplicacao(int &argc, char **argv, bool _ATraducaoQt = true);
    // Instala a tradução pt_BR do Qt; sem o arquivo, avisa na saída de erros e devolve false.
    bool CarregarTraducaoQt();
    bool notify(QObject *_AReceptor, QEvent *_AEvento) override;

    // Mostra o erro de uma exceção pela costura de diálogos.
    static void MostrarExcecao(const std::exception &_AErro);

private:
    QTranslator FTraducaoQt;
};

// Antes de criar a aplicação: sem tela usa a plataforma "offscreen". Devolve true quando não
// há tela (nem DISPLAY nem WAYLAND_DISPLAY, e nenhuma plataforma escolhida pelo usuário).
bool PrepararPlataformaGrafica();

// Sem tela (plataforma offscreen): ninguém vê uma janela nem responde a ela.
bool SemTelaInterativa();
