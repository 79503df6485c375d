#pragma once
#include <QString>

// Tira do texto de erros da execução as linhas de progresso do 7-Zip, as linhas em branco
// repetidas e o bloco de aviso inofensivo da pasta "System Volume Information".
QString LimparLog7Zip(const QString &_ATexto);
