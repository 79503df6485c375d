/*
 * Makes one set of four server boxes serve both the FTP-like protocols and S3 by swapping labels
 * and tooltips. The protocol is read from the combo's text, and each label is found through its
 * buddy box, so the page's labels must exist before AplicarRotulosProtocolo runs.
 */
#include "backup/janela/zBackup_U.h"

#include "backup/execucao/zProtocoloEnvio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// What one box shows for a protocol: its label text and its tooltip, which may be empty.
struct TzRotulo
{
    QString Texto;
    QString Dica;
};

// As caixas da página são as mesmas; no S3 elas dizem outra coisa.
TzRotulo Rotulo(bool _AS3, int _ACaixa)
{
    // Both tables follow the order of the caixas array in AplicarRotulosProtocolo: host, folder,
    // user, password. Reordering one without the others would label the wrong box.
    static const TzRotulo ftp[] = {{QStringLiteral("Host (Nome ou IP)"), {}},
                                   {QStringLiteral("Pasta"), {}},
                                   {QStringLiteral("Usuário"), {}},
                                   {QStringLiteral("Senha"), {}}};
    static const TzRotulo s3[] = {
        {QStringLiteral("Endpoint"),
         QStringLiteral("Ex.: https://s3.sa-east-1.amazonaws.com ou http://ceph.local:7480")},
        {QStringLiteral("Bucket/prefixo"), QStringLiteral("Ex.: backups/clienteX")},
        {QStringLiteral("Chave de acesso"), QStringLiteral("Access key do usuário do bucket")},
        {QStringLiteral("Chave secreta"), QStringLiteral("Secret key; gravada cifrada no job, como a senha do FTP")}};
    // No range check: _ACaixa must be 0 to 3. With S3 on, index 1 gives "Bucket/prefixo"; with it
    // off, "Pasta".
    return (_AS3 ? s3 : ftp)[_ACaixa];
}

} // namespace

bool TzfrmBackup::UsaS3() const { return ProtocoloDoTexto(ComboProtocolo->currentText()) == TzProtocoloEnvio::S3; }

void TzfrmBackup::AplicarRotulosProtocolo()
{
    const bool s3 = UsaS3();
    QLineEdit *const caixas[] = {EditHost, EditDiretorio, EditUsuario, EditSenhaServidor};
    for (QLabel *l : TabSheet1->findChildren<QLabel *>())
        for (int i = 0; i < 4; ++i)
            if (l->buddy() == caixas[i]) {
                // The FTP rows carry empty tips, so going back from S3 also clears the S3 examples
                // from the boxes.
                const TzRotulo r = Rotulo(s3, i);
                l->setText(r.Texto);
                caixas[i]->setToolTip(r.Dica);
            }
    ComboProtocolo->setToolTip(
        s3 ? QStringLiteral("S3: AWS, Backblaze B2, Wasabi ou o Ceph/Garage/SeaweedFS da empresa, pela assinatura V4")
           : QStringLiteral("SFTP: a chave do servidor é conferida no known_hosts; login pela senha ou pela chave de "
                            "ArquivoChaveSSH"));
}
