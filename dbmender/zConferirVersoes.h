#pragma once
#include <QString>

class QWidget;

// gbak, gfix e o cliente do Firebird de uma só versão: uma cópia da versão do gbak ao lado
// toma o lugar do arquivo diferente; sem cópia, um aviso e false.
bool ConferirVersoes(const QString &_AGfix, const QString &_AGbak, QWidget *_APai = nullptr);
