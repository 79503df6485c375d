#include "backup/core/zBackup_U.h"
#include "backup/stages/zFimSilencioso.h"
#include "backup/stages/zLocalizar7Zip.h"
#include "backup/stages/zScript7Zip.h"

#include "platform/zCaminhos.h"
#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"
#include "shared/zUtilMini.h"
#include "shared/zUtilProcesso.h"
#include "shared/zUtilTexto.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScopedValueRollback>

namespace {

const QString SeparadorErros = QStringLiteral("\r\n");

// Status que o Windows dá a um processo ainda ativo: a execução para ali, sem mensagem.
constexpr int StatusAindaAtivo = 259;

} // namespace

bool TzfrmBackup::Localizar7Zip()
{
    FFile7Zip = Escolher7Zip(Candidatos7Zip(PastaProgramFiles(), {}, zCaminhos::DirPrograma()));
    return QFileInfo(FFile7Zip).isFile();
}

void TzfrmBackup::Compactar7Zip(const TBackupFileLista &_AArquivos)
{
    const QStringList exclusoes = LinhasDoTexto(MemoExclusao->toPlainText());
    const QString script = FDirDestino + NomeScript7Zip;
    for (const auto &arquivo : _AArquivos) {
        for (const QString &nome : arquivo->FileBackup) {
            const QString destino = FDirDestino + nome;
            // Sem unidades, as origens do arquivo formam um grupo só: uma lista e um script.
            QStringList origens;
            for (const TBackupItem &item : arquivo->BackupItems)
                origens.append(item.FileName);
            TzScript7Zip s;
            s.Programa = FFile7Zip;
            s.Arquivo = destino;
            s.Destino = FDirDestino;
            s.ComExclusao = !exclusoes.isEmpty();
            s.ComSenha = !FPassword.isEmpty();

            try {
                GravarArquivo(TextoLista7Zip(origens), FDirDestino + NomeLista7Zip, true);
                if (s.ComExclusao)
                    GravarArquivo(TextoExclusao7Zip(exclusoes), FDirDestino + NomeExclusao7Zip, true);
                GravarArquivo(TextoScript7Zip(s), script, true);
            } catch (const EzErro &e) {
                AdicionarItemLista(FErro, e.Mensagem(), SeparadorErros);
                AdicionarItemLista(FErro, QStringLiteral("Arquivo não foi criado: ") + destino, SeparadorErros);
                continue;
            }

            // A senha vai pela entrada padrão; sem senha a entrada fica vazia, e o 7-Zip
            // nunca espera por um terminal.
            FLogCmd.clear();
            const QScopedValueRollback em7Zip(Em7Zip, true);
            Cancel7Zip = false;
            TzOpcoesProcesso opcoes;
            opcoes.entrada = s.ComSenha ? FPassword.toUtf8() + '\n' : QByteArray();
            const int status = ExecutarProcessoSaida(
                QStringLiteral("/bin/sh"), QLatin1Char('"') + script + QLatin1Char('"'),
                [this](const QString &_ALinha, bool &_AParar) { RegistrarLinha7Zip(_ALinha, _AParar); }, opcoes);
            if (status == StatusAindaAtivo)
                throw EzFimSilencioso();
            if (status != 0)
                AdicionarItemLista(
                    FErro, QStringLiteral("Erro %1 executando: ").arg(status) + script + SeparadorErros + FLogCmd,
                    SeparadorErros);
            // Interrompido no meio, o que ficou não é um arquivo que se possa abrir.
            if (status == ErroCancelado)
                QFile::remove(destino);
            if (!QFileInfo::exists(destino))
                AdicionarItemLista(FErro, QStringLiteral("Arquivo não foi criado: ") + destino, SeparadorErros);
        }
    }
}
