#pragma once
#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// Linhas de cabeçalho de e-mail: até 78 caracteres onde há como dobrar (o que o formato
// recomenda); nenhuma passa de 998, que servidores estritos recusam ("500 Line too long").
inline constexpr qsizetype LinhaCabecalhoRecomendada = 78;
inline constexpr qsizetype LinhaCabecalhoMaxima = 998;

// "Nome: " e as partes, dobrando antes de uma parte que não cabe mais na linha. A partir da
// segunda, cada parte começa pelo seu separador terminado num espaço (", x", "; x", " x"):
// na dobra esse espaço vira a quebra e o espaço da linha seguinte.
QByteArray DobrarCabecalho(const QByteArray &_ANome, const QByteArrayList &_APartes);

// EzErro quando uma linha do cabeçalho passa de 998 caracteres: melhor dizer o motivo aqui
// que ver o servidor recusar a mensagem.
void ConferirLinhasCabecalho(const QByteArray &_ACabecalho);

// O texto com cada caractere de controle trocado por um espaço: uma quebra no valor abriria
// outro cabeçalho.
QString SemQuebrasCabecalho(QString _ATexto);
