#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// As ações do assistente sem tela, para quem repara bancos por um terminal remoto. A senha
// vem de ISC_PASSWORD ou da configuração, nunca de um argumento (ficaria visível no ps).
struct TzOpcoesLinhaComando
{
    enum class Acao { Nenhuma, Ajuda, Validar, Recuperar, Reconstruir, CopiaSegura, Restaurar };
    Acao Tipo = Acao::Nenhuma;
    QString Arquivo;
    QString Usuario = QStringLiteral("SYSDBA");
    int IndicePageSize = 2; // como a lista da janela: 0 mantém, 1 4096, 2 8192, 3 16384
    QString Erro;           // argumento inválido
};

// true quando os argumentos pedem o modo sem tela (o primeiro começa com "-").
bool EhLinhaComando(const QStringList &_AArgumentos);
TzOpcoesLinhaComando InterpretarLinhaComando(const QStringList &_AArgumentos);

// Códigos de saída: 0 a ação deu certo por inteiro (validação: sem erros), 1 falhou
// (validação: com erros), 2 recusada (argumentos inválidos, arquivo ausente, banco em uso),
// 3 restaurou, mas com registros a menos.
enum CodigoSaidaLinhaComando { SaidaOk = 0, SaidaFalha = 1, SaidaArgumentos = 2, SaidaComPerdas = 3 };

// Roda a ação; cada entrada do log e do relatório vai para _AEscrever.
int ExecutarLinhaComando(const QStringList &_AArgumentos, const std::function<void(const QString &)> &_AEscrever);
