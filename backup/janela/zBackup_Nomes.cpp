#include "backup/janela/zBackup_U.h"

#include "backup/execucao/zCopiaDestinos.h"
#include "backup/execucao/zDestinosExecucao.h"
#include "backup/execucao/zLocalBackup.h"
#include "backup/execucao/zMascaraDataHora.h"
#include "backup/execucao/zMontarArquivos.h"
#include "platform/zArquivoSeguro.h"
#include "shared/zUtilTexto.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

QString TzfrmBackup::NomePorMascara()
{
    const TzFormatoLocal formato = FormatoDoLocal(LocalDoBackup());
    const QDateTime agora = QDateTime::currentDateTime();
    const QString mascara = EditMascara->text();
    if (const std::optional<QString> carimbo = CarimboPorMascara(mascara, agora, formato))
        return *carimbo;
    EditMascara->setText(QStringLiteral("Mascara inválida: ") + mascara);
    return FormatarDataHora(MascaraPadrao, agora, formato);
}

QString TzfrmBackup::ExtensaoArquivo() const { return ExtensaoPara(CheckBoxUsar7Zip->isChecked()); }

void TzfrmBackup::MontarArquivosBackup(TBackupFileLista &_AArquivos)
{
    MontarArquivos(_AArquivos, LinhasDoTexto(MemoBackup->toPlainText()), NomePorMascara(), ExtensaoArquivo());
    // Um arquivo de mesmo nome de uma execução anterior fica até o novo tomar o lugar dele (os
    // compactadores gravam num nome temporário e renomeiam): uma execução que falha não apaga o
    // backup que havia. O inode dele diz depois, na conferência, que ele não é o de hoje.
    FAnteriores.clear();
    for (const auto &arquivo : _AArquivos)
        for (const QString &nome : arquivo->FileBackup)
            if (const auto a = zArquivoSeguro::ArquivoNoCaminho(FDirDestino + nome))
                FAnteriores.insert(nome, {quint64(a->Dispositivo), quint64(a->Inode)});
}

void TzfrmBackup::CopiarDestinos(const TBackupFileLista &_AArquivos)
{
    // Chamada fora de uma execução (que as abre no começo), a etapa abre as pastas agora.
    if (FPastasDestino.empty())
        FPastasDestino = AbrirDestinos(LinhasDoTexto(EditDestino->toPlainText()));
    for (int n = 1; n < int(FPastasDestino.size()); ++n)
        CopiarParaDestino(_AArquivos, FPastasDestino.front(), n, FPastasDestino.at(n), FFalhas,
                          [this, n](const QString &_ANome, const zArquivoSeguro::TzGravado &_AGravado) {
                              CopiaConferida(n, _ANome, _AGravado);
                          });
}
