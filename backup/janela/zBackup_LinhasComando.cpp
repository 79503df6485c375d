#include "backup/janela/zBackup_U.h"

#include "backup/execucao/zLinhaComando.h"
#include "shared/zUtilMini.h"
#include "shared/zUtilProcesso.h"
#include "shared/zUtilTexto.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <cerrno>

void TzfrmBackup::ExecutarLinhasComando()
{
    const QStringList linhas = LinhasDoTexto(MemoLinhaComando->toPlainText());
    for (int n = 0; n < linhas.size(); ++n)
        if (!linhas.at(n).isEmpty())
            ExecutarLinha(linhas.at(n), n);
}

void TzfrmBackup::ExecutarLinha(const QString &_ALinha, int _ANumero)
{
    const TzLinhaComando c = InterpretarLinhaComando(_ALinha, QDir::currentPath());
    // O que a linha preparava (um serviço parado, arquivos copiados) não aconteceu: é uma falha
    // da execução como as outras.
    if (c.Arquivo.isEmpty() || !QFileInfo(c.Arquivo).isFile()) {
        FFalhas.Adicionar(
            {TzEtapaFalha::LinhaComando, _ANumero, _ALinha, QStringLiteral("programa não encontrado"), {}});
        return;
    }
    TzOpcoesProcesso opcoes;
    opcoes.pasta = c.Pasta;
    // Ninguém vê o filho para lhe digitar algo: a entrada fica fechada.
    opcoes.entrada = QByteArray();
    // A janela não atende a nada até o fim do filho.
    QString saida;
    const int status = ExecutarProgramaSaida(
        c.Programa, c.Argumentos,
        [this, &saida](const QString &_ALinhaSaida, bool &) {
            AdicionarItemLista(FLogCmd, _ALinhaSaida, QStringLiteral("\r\n"));
            AdicionarItemLista(saida, _ALinhaSaida, QStringLiteral("\r\n"));
        },
        opcoes);
    if (const std::optional<QString> erro = TextoFalhaLinhaComando(_ALinha, status, errno, saida))
        FFalhas.Adicionar({TzEtapaFalha::LinhaComando, _ANumero, _ALinha, {}, *erro});
}
