#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Tira do texto de erros da execução as linhas de progresso do 7-Zip, as linhas em branco
// repetidas e o bloco de aviso inofensivo da pasta "System Volume Information".
QString LimparLog7Zip(const QString &_ATexto);

// A linha sem o pedido de senha do 7-Zip ("Enter password (will not be echoed):"), que ele
// escreve ao ler a senha da entrada padrão; nullopt quando nada mais resta nela.
std::optional<QString> LinhaSemPedidoSenha7Zip(const QString &_ALinha);

// O que a entrada padrão do 7-Zip recebe: a senha numa linha, ou nada. Sem senha a entrada
// fica vazia, e um compactado cifrado falha em vez de esperar alguém digitar.
QByteArray EntradaSenha7Zip(const QString &_ASenha);
