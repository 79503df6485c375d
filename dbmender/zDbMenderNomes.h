#pragma once
#include <QString>
#include <functional>

// Nomes dos arquivos de trabalho do DbMender, derivados do texto da caixa do banco.
// Extensões comparadas sem caixa; trocar a extensão substitui a extensão, ponto incluído.

// ".gbk" ou ".fbk".
bool EhBackup(const QString &_ANome);

// Extensão com o ponto ("" quando não há); "/", "\" e ":" separam pastas.
QString ExtensaoArquivo(const QString &_ANome);
QString TrocarExtensao(const QString &_ANome, const QString &_ANovaExtensao);

// Último nome de um caminho: depois da última "/"; sem "/", depois da última "\" ou ":".
QString NomeNoCaminho(const QString &_ACaminho);

using TzExisteArquivo = std::function<bool(const QString &)>;
bool ArquivoExiste(const QString &_ANome);

// O primeiro de B.X, B_1.X, B_2.X ... que não existe (B sem a extensão, X sem o ponto).
QString ProximoNomeLivre(const QString &_ANome, const TzExisteArquivo &_AExiste = ArquivoExiste);

// Recuperação (validação e conserto).
QString NomeBackupRecuperacao(const QString &_ABanco); // .fdb -> .fbk, senão .gbk
QString NomeBancoNovo(const QString &_ABanco);         // ...NOVO.fdb ou ...NOVO.gdb
QString NomeBancoSemIndices(const QString &_ABanco);   // ...NOVOSemIndices_nao_utilizar.fdb/.gdb

// Reconstrução.
enum class TzTipoEntrada { BancoLocal, BackupLocal, BancoRemoto, BackupRemoto, ArquivoInexistente };

// Texto antes do primeiro ":" (ou todo o texto sem ":"): servidor e porta de um banco remoto.
QString PrefixoServidor(const QString &_ATexto);
TzTipoEntrada ClassificarEntrada(const QString &_ATexto, const TzExisteArquivo &_AExiste = ArquivoExiste);
// Estas três trocas de extensão mantêm a caixa: ".FDB" dá ".FBK" e ".FBK" volta a ".FDB".
QString NomeBackupReconstrucao(const QString &_ABanco); // .gdb -> .gbk, senão .fbk
QString NomeBancoDoBackup(const QString &_ABackup);     // .gbk -> .gdb, .fbk -> .fdb
// Backup de um banco remoto: na pasta do programa, com o último nome do caminho no servidor.
QString NomeBackupRemoto(const QString &_ATexto, const QString &_ADirPrograma);
QString NomeBancoRestauradoRemoto(const QString &_ABackup); // .fbk -> .fdb, senão .gdb
QString NomeBancoVelho(const QString &_ABanco);             // ...VELHO.fdb ou ...VELHO.gdb

// Restauração: o gbak escreve num nome temporário ao lado do alvo (.zmtmp-XXXXXX-nome, que a
// limpeza das sobras de uma execução morta reconhece), que só toma o lugar do alvo depois do
// sucesso; o que falhou fica em ..._falhou.fdb.
QString NomeTemporarioRestauracao(const QString &_AAlvo, const TzExisteArquivo &_AExiste = ArquivoExiste);
// Cópia segura: ..._copia_segura.fdb (ou o próximo livre) ao lado do banco.
QString NomeCopiaSegura(const QString &_ABanco, const TzExisteArquivo &_AExiste = ArquivoExiste);
// Para onde vai o banco que um backup restaurado substitui: ..._antes_da_restauracao.fdb.
QString NomeAntesDaRestauracao(const QString &_ABanco);
QString NomeRestauracaoFalhou(const QString &_AAlvo, const TzExisteArquivo &_AExiste = ArquivoExiste);
// Recuperação avançada: ...RECUPERADO.fdb (ou o próximo livre).
QString NomeBancoRecuperado(const QString &_ABanco, const TzExisteArquivo &_AExiste = ArquivoExiste);
// A lista das chaves violadas ao lado dele: ..._chaves_violadas.txt (ou o próximo livre).
QString NomeChavesVioladas(const QString &_ABanco, const TzExisteArquivo &_AExiste = ArquivoExiste);
