#include "backup/core/zBackup_U.h"

#include "backup/stages/zLinhaComando.h"
#include "shared/zUtilMini.h"
#include "shared/zUtilProcesso.h"
#include "shared/zUtilTexto.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

void TzfrmBackup::ExecutarLinhasComando()
{
    for (const QString &linha : LinhasDoTexto(MemoLinhaComando->toPlainText()))
        if (!linha.isEmpty())
            ExecutarLinha(linha);
}

void TzfrmBackup::ExecutarLinha(const QString &_ALinha)
{
    const TzLinhaComando c = InterpretarLinhaComando(_ALinha, QDir::currentPath());
    // O que não existe não inicia, e nada é avisado.
    if (c.Arquivo.isEmpty() || !QFileInfo(c.Arquivo).isFile())
        return;
    TzOpcoesProcesso opcoes;
    opcoes.pasta = c.Pasta;
    // Ninguém vê o filho para lhe digitar algo: a entrada fica fechada.
    opcoes.entrada = QByteArray();
    // O código de saída não importa; a janela não atende a nada até o fim do filho.
    ExecutarProgramaSaida(
        c.Programa, c.Argumentos,
        [this](const QString &_ALinhaSaida, bool &) {
            AdicionarItemLista(FLogCmd, _ALinhaSaida, QStringLiteral("\r\n"));
        },
        opcoes);
}
