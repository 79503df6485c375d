#pragma once
#include "backup/agenda/zUnidadesTarefa.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// Tarefas agendadas como timers do usuário no systemd: unidades em
// $XDG_CONFIG_HOME/systemd/user/ e o gerente do usuário comandado por "systemctl --user".
// Os nomes são nomes de tarefa; ".job" é acrescentado quando falta.

enum class TzTipoGatilho { Diario = 1 };

// Pasta das unidades do usuário, sem "/" no fim.
QString PastaUnidadesUsuario();

// A tarefa entre as unidades deste programa cujo nome guardado é _ANome + ".job", sem
// diferença de maiúsculas; EzErro quando uma delas não pode ser lida.
std::optional<TzTarefa> LocalizarTarefa(const QString &_ANome);
bool ExisteTarefa(const QString &_ANome);
// Desativa e apaga a tarefa; uma falha é ignorada.
void ExcluirTarefa(const QString &_ANome);
// Grava e ativa a tarefa (diária, começando no dia e na hora de _AInicio); qualquer falha é
// um EzErro com o texto do sistema e não deixa nada da tarefa para trás.
void CriarTarefa(const QString &_ANome, const QString &_APastaTrabalho, const QString &_APrograma,
                 const QString &_AParametros, const QString &_AComentario, const QDateTime &_AInicio,
                 TzTipoGatilho _ATipoGatilho, int _ADadosTipo, bool _AEditarDepois);
// Mostra as propriedades da tarefa; confirmadas, grava as unidades e reativa o timer.
void EditarTarefa(const QString &_ANome);
// Nome do usuário atual (até 256 caracteres); vazio quando o sistema não sabe dizer.
QString UsuarioAtual();

// Falha do systemctl: sem o gerente do usuário ("Failed to connect to bus"), diz o que a
// execução diária precisa e como consegui-lo, antes do texto do systemctl; outras voltam iguais.
QString ExplicarFalhaGerente(const QString &_AErro, const QString &_AUsuario);
// O gerente do usuário fica de pé sem sessão ("loginctl enable-linger"): o logind marca isso com
// um arquivo com o nome do usuário na pasta de permanência (/var/lib/systemd/linger).
bool LingerAtivo(const QString &_AUsuario);
// Troca a pasta de permanência (testes); devolve a anterior.
QString DefinirPastaLinger(const QString &_APasta);
// Aviso depois de criar a tarefa quando a permanência está desligada.
QString AvisoSemLinger(const QString &_ANome, const QString &_AUsuario);

// Quem edita as propriedades: devolve false quando o usuário cancela. A janela registra o seu
// diálogo como padrão; DefinirEditorTarefa troca-o por outro (testes) e devolve o anterior;
// vazio volta ao padrão.
using TzEditorTarefa = std::function<bool(TzTarefa &_ATarefa)>;
void DefinirEditorPadraoTarefa(TzEditorTarefa _AEditor);
TzEditorTarefa DefinirEditorTarefa(TzEditorTarefa _AEditor);
