#pragma once
#include <QString>

// A troca da base viva pela restaurada e a geração velha que fica guardada ao lado.

// O restore não começa quando a troca do fim não poderia acontecer: sem a base, com uma
// "velha" que não é a que uma execução guardou, ou com a base conectada ao servidor. EzErro.
void ConferirAntesDoRestore(const QString &_ABase, const QString &_AVelha);

// Um nome que não existe na pasta da base, para o gbak criar a restaurada.
QString NomeLivreAoLado(const QString &_ABase);

// Remove o restore que uma execução morta deixou pela metade ao lado da base, e a pasta
// privada do relatório dele.
void RemoverRestoresInterrompidos(const QString &_ABase);

// Apaga a restaurada que não vai ser usada. EzErro quando ela está em uso.
void DescartarRestaurada(const QString &_ANova);

// Dá a _ANova o dono, o grupo e o modo de _ABase. Vazio ou o motivo da recusa.
QString CopiarDonoEModo(const QString &_ABase, const QString &_ANova);

// Com a trava da base tomada e o cabeçalho do banco fechado mostrando _AUltimaConexao como a
// última conexão (ninguém conectou depois da conferência), troca de uma vez a base pela
// _ANova; a antiga vai para _AVelha (a geração guardada antes sai) e fica registrada.
// Vazio ou o motivo da recusa (a base de sempre fica, a _ANova não serve); EzErro quando,
// depois da troca, a antiga não pôde ir para o nome velho (ela fica então no nome _ANova).
QString TrocarPelaRestaurada(const QString &_ANova, const QString &_ABase, const QString &_AVelha,
                             quint64 _AUltimaConexao);
