#pragma once
#include <QString>
#include <functional>

// Arquivos de trabalho do gfix e do gbak: o log, a limpeza antes de uma execução e o
// afastamento de um arquivo que já existia para um nome livre.

// Texto de um log do gbak, decodificado. Log que não abre: "" e, em *_AErro, o errno
// (0 quando leu).
QString LerTextoLog(const QString &_ALog, int *_AErro = nullptr);

// Linhas do log do gbak que contêm "ERROR:", unidas por CR LF. Log ausente: EzErro.
QString ErrosDoLog(const QString &_ALog);

// Espera e tenta apagar, até 31 vezes; na última falha, EzErro com o erro do sistema.
// Um banco em uso (trava do servidor) não é apagado. Arquivo ausente: nada.
// _AEsperar substitui a espera de 100 ms.
void ApagarComEspera(const QString &_AArquivo, const std::function<void()> &_AEsperar = {});

// Move o arquivo, quando existe, para o próximo nome livre (ProximoNomeLivre) de _ANomeBase
// (vazio: o próprio nome). 0 quando moveu ou não havia arquivo; senão o errno da falha.
// *_ADestino recebe o nome novo.
int AfastarParaNomeLivre(const QString &_AArquivo, QString *_ADestino = nullptr, const QString &_ANomeBase = {});
