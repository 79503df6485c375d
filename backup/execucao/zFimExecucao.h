#pragma once
#include "shared/zExcecao.h"

#include <QString>

// Como uma execução terminou: o que a linha de situação diz, a pergunta da repetição das
// cópias e o código de saída de uma execução automática.

enum class TzDesfecho { Sucesso, Falha, Cancelado, Interrompido };

// Códigos de saída do modo automático (também no --help e no README).
inline constexpr int SaidaSucesso = 0;
inline constexpr int SaidaFalha = 1;
inline constexpr int SaidaJobInvalido = 2; // job ou argumentos que não deixam a execução começar
inline constexpr int SaidaCancelada = 3;   // cancelada pelo usuário ou interrompida por um sinal

// Um job que não pode rodar como está escrito (campo inválido, job ilegível, destino em branco):
// nada foi feito, e o código de saída é SaidaJobInvalido.
class EzJobInvalido : public EzErro
{
public:
    using EzErro::EzErro;
};

TzDesfecho DesfechoDe(bool _ACancelado, bool _AInterrompido, const QString &_AErros);
int CodigoSaida(TzDesfecho _ADesfecho);

// O resumo ("Backup Finalizado! ...") seguido, quando não foi um sucesso, do que houve e do
// registro onde ler o resto (_ARegistro vazio: nenhum registro foi gravado).
QString TextoFimExecucao(const QString &_AResumo, TzDesfecho _ADesfecho, const QString &_ARegistro);

// Os erros da execução e a linha que diz o que o "Sim" faz.
QString TextoPerguntaRepetirCopias(const QString &_AErros);
