#include "backup/core/zBackup_U.h"
#include "backup/stages/zEnvioFTP.h"

#include "shared/zUtilMini.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <climits>

void TzfrmBackup::EnviarFTP(const TBackupFileLista &_AArquivos)
{
    QStringList nomes;
    for (const auto &arquivo : _AArquivos)
        nomes.append(arquivo->FileBackup);

    TzParametrosFTP p;
    p.Host = EditHost->text();
    p.Passivo = CheckBoxModoPassivo->isChecked();
    p.Usuario = EditUsuario->text();
    p.Senha = EditSenhaServidor->text();
    p.Pasta = EditDiretorio->text();

    // A barra é de int: arquivos acima de 2 GiB andam em passos maiores.
    int64_t escala = 1;
    TzEventosFTP e;
    e.Status = [this](const QString &_ATexto) {
        Label7->setText(_ATexto);
        Label7->repaint();
    };
    e.PastaComBarras = [this](const QString &_APasta) { EditDiretorio->setText(_APasta); };
    e.Enviando = [this](bool _AEnviando) { EmFTP = _AEnviando; };
    e.Inicio = [this, &escala](int64_t _ATamanho) {
        escala = _ATamanho / INT_MAX + 1;
        ProgressBarzBackup->setMaximum(int(_ATamanho / escala));
        ProgressBarzBackup->setValue(0);
    };
    // A janela atende enquanto o arquivo vai: repinta e o botão de cancelar responde.
    e.Progresso = [this, &escala](int64_t _AFeitos) {
        ProgressBarzBackup->setValue(int(_AFeitos / escala));
        QApplication::processEvents();
    };

    for (const QString &erro : EnviarArquivosFTP(p, FDirDestino, nomes, e))
        AdicionarItemLista(FErro, erro, QStringLiteral("\r\n"));
}
