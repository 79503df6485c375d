#pragma once
#include <QString>

// A geração velha que o restore guarda ("…velho.fdb") só é trocada pela seguinte quando é
// a que uma execução deste usuário guardou: o registro (caminho, dispositivo, inode e
// tamanho) fica na pasta de estado do usuário, que ninguém mais grava
// ($XDG_STATE_HOME/zmalvero/, sem ela ~/.local/state/zmalvero/, 0700).
namespace zRegistroBaseVelha {

// O arquivo dos registros.
QString Arquivo();

// _AVelha é um arquivo comum (não um link) com o dispositivo, o inode e o tamanho
// registrados para o caminho dele.
bool EhDoPrograma(const QString &_AVelha);

// Registra _AVelha como a geração guardada agora. EzErro em erro.
void Registrar(const QString &_AVelha);

} // namespace zRegistroBaseVelha
