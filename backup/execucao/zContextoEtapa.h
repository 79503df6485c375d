#pragma once
#include "backup/execucao/zFalhaExecucao.h"

#include <QString>
#include <functional>

// O que toda etapa do backup recebe de quem a roda (a janela, o modo automático ou um teste):
// valores e avisos de volta, nunca a janela. O contexto de cada etapa começa por este; um
// aviso não ligado (nullptr) não faz nada, para que um teste ligue só o que olha.
struct TzContextoEtapa
{
    QString DirDestino;                               // primeira linha dos destinos, com "/" no fim
    bool ModoAutomatico = false;                      // execução sem usuário (/auto)
    TzFalhasExecucao *Erros = nullptr;                // as falhas da execução
    TzEtapaFalha EtapaFalha = TzEtapaFalha::Execucao; // a etapa de cada falha que esta acrescenta
    bool *EmCurso = nullptr;                          // ligado enquanto a etapa pode ser cancelada (EmZip, Em7Zip)
    bool *Cancelado = nullptr;                        // pedido de parada de quem roda a execução

    std::function<void(const QString &)> RegistrarLinha; // uma linha de saída de uma ferramenta
    std::function<void(const QString &)> Status;         // linha de situação
    std::function<void(int)> ProgressoMaximo;
    std::function<void(int)> Progresso;
    // Deixa a tela atender (repintar, o botão de cancelar) durante uma etapa longa.
    std::function<void()> Atender;

    // Uma falha desta etapa só com a causa; uma falha inteira; as de uma parte da etapa.
    void AdicionarErro(const QString &_ACausa) const;
    void Adicionar(TzFalhaExecucao _AFalha) const;
    void Juntar(const TzFalhasExecucao &_AFalhas) const;
    bool PedidoCancelamento() const { return Cancelado && *Cancelado; }
    void MostrarStatus(const QString &_ATexto) const;
    void Linha(const QString &_ALinha) const;
    void Maximo(int _AMaximo) const;
    void Valor(int _AValor) const;
    void AtenderTela() const;
};
