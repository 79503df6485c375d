/*
 * Finds the 7-Zip program and runs the compression step with the window's settings. Localizar7Zip
 * leaves the path in FFile7Zip, which Compactar7Zip then uses.
 */
#include "backup/compactacao/zEtapa7Zip.h"
#include "backup/compactacao/zLocalizar7Zip.h"
#include "backup/janela/zBackup_U.h"

#include "platform/zCaminhos.h"
#include "platform/zConfiguracoes.h"
#include "shared/zUtilArquivos.h"
#include "shared/zUtilMini.h"
#include "shared/zUtilTexto.h"

#include <QFileInfo>
#include <QPlainTextEdit>

bool TzfrmBackup::Localizar7Zip()
{
    FFile7Zip = Escolher7Zip(Candidatos7Zip(PastaProgramFiles(), {}, zCaminhos::DirPrograma()));
    // The field is overwritten even when the result is false, so a path left there is usable only
    // after true.
    return QFileInfo(FFile7Zip).isFile();
}

void TzfrmBackup::Compactar7Zip(const TBackupFileLista &_AArquivos)
{
    TzContexto7Zip c;
    c.Etapa = ContextoEtapa();
    c.Etapa.EtapaFalha = TzEtapaFalha::Compactacao;
    c.Etapa.EmCurso = &Em7Zip;
    c.Etapa.Cancelado = &Cancel7Zip;
    // Emptied first so that the log holds only this run's lines.
    FLogCmd.clear();
    c.Etapa.RegistrarLinha = [this](const QString &_ALinha) {
        AdicionarItemLista(FLogCmd, _ALinha, QStringLiteral("\r\n"));
    };
    c.Programa = FFile7Zip;
    c.Senha = FPassword;
    c.Exclusoes = LinhasDoTexto(MemoExclusao->toPlainText());
    c.MemoriaMiB = zConfiguracoes::Memoria7Zip();
    c.Threads = zConfiguracoes::ThreadsZip();
    ExecutarEtapa7Zip(c, _AArquivos);
}
