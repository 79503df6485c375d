#pragma once
#include "shared/zDialogos.h"

#include <QString>

// A pergunta "Hibernar em?" de quem não tem a contagem na tela; o padrão é Não.
zDialogos::Mensagem PerguntaHibernacao();

// O que uma execução pede a quem a roda (a janela, o modo automático sem tela ou um teste):
// mostrar a situação e o progresso, deixar a tela atender, as caixas e as perguntas (pela
// costura de diálogos) e os valores do job que ela acertou. O padrão de cada um não mostra nada,
// e as caixas vão à costura sem janela.
class TzContextoExecucao
{
public:
    virtual ~TzContextoExecucao() = default;

    virtual void Situacao(const QString &) {}
    virtual void ProgressoMaximo(int) {}
    virtual void Progresso(int) {}
    // A barra de progresso à vista enquanto a execução dura.
    virtual void MostrarProgresso(bool) {}
    // Deixa a tela atender (o botão de cancelar) durante uma etapa longa; também o ponto de
    // parada de um sinal de fim (EzInterrupcao), que é tudo o que o padrão faz.
    virtual void Atender();
    // As etapas acabaram; vêm as caixas do fim e a repetição das cópias.
    virtual void EtapasConcluidas() {}
    // O título das perguntas.
    virtual QString Titulo() const { return QStringLiteral("zMalveroBackup"); }
    virtual void Informar(const QString &_ATexto, zDialogos::Tipo _ATipo) { zDialogos::Informar(_ATexto, _ATipo); }
    virtual zDialogos::Botao Perguntar(const zDialogos::Mensagem &_AMensagem)
    {
        return zDialogos::Perguntar(_AMensagem);
    }
    // O fim da execução oferece hibernar a máquina ("Hibernar" do job).
    virtual void OferecerHibernacao();

    // Um valor do job que a execução acertou (zChavesJob: os destinos com "/" no fim, as origens
    // sem linhas vazias, a máscara recusada, a pasta do FTP como o servidor a usou), para quem
    // o mostra passar a mostrar o mesmo.
    virtual void ValorAcertado(const QString & /*_AChave*/, const QString & /*_AValor*/) {}
};
