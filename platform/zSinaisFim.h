#pragma once
#include <QString>

// SIGTERM, SIGINT e SIGHUP são deste programa: o tratador encerra os grupos dos filhos, anota o
// sinal e acorda quem espera pelo descritor de aviso; o programa para no próximo ponto de
// verificação (VerificarInterrupcao), com o registro da execução. Um segundo sinal encerra na
// hora. A biblioteca cliente do Firebird põe os seus tratadores ao conectar (e então só fecha as
// conexões): quem conecta chama Reinstalar depois.
namespace zSinaisFim {

// Põe o tratador nos três sinais e encerra os grupos guardados na saída do programa.
void Instalar();

// Põe de novo o tratador onde outro tomou o lugar; true quando precisou. Nada antes de Instalar.
bool Reinstalar();

// O tratador deste módulo está nos três sinais (conferido com sigaction).
bool Instalado();

// O sinal recebido; 0 sem nenhum.
int Recebido();

// Lido pelo laço de eventos: fica legível quando chega um sinal. -1 antes de Instalar.
int DescritorAviso();

// "SIGTERM", "SIGINT", "SIGHUP" ou "sinal N".
QString NomeSinal(int _ASinal);

// Lança EzInterrupcao quando um sinal de fim chegou.
void VerificarInterrupcao();

} // namespace zSinaisFim

// O fim pedido por um sinal. Não deriva de std::exception de propósito: as etapas que
// transformam qualquer erro numa linha de FErro e seguem em frente não a seguram.
class EzInterrupcao
{
public:
    explicit EzInterrupcao(int _ASinal) : FSinal(_ASinal) {}
    int Sinal() const { return FSinal; }
    QString Mensagem() const;

private:
    int FSinal;
};
