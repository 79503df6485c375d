#include "backup/envio/zEtapaEnvio.h"
#include "backup/janela/zBackup_U.h"
#include "backup/retencao/zGuardadosJob.h"
#include "backup/retencao/zRetencao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

struct TzRotulo
{
    QString Texto;
    QString Dica;
};

// As caixas da página são as mesmas; no S3 elas dizem outra coisa.
TzRotulo Rotulo(bool _AS3, int _ACaixa)
{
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
    return (_AS3 ? s3 : ftp)[_ACaixa];
}

} // namespace

TzParametrosFTP TzfrmBackup::ParametrosFTP() const
{
    TzParametrosFTP p;
    p.Host = EditHost->text();
    p.Passivo = CheckBoxModoPassivo->isChecked();
    p.Usuario = EditUsuario->text();
    p.Senha = EditSenhaServidor->text();
    p.Protocolo = ProtocoloDoTexto(ComboProtocolo->currentText());
    return p;
}

bool TzfrmBackup::UsaS3() const { return ProtocoloDoTexto(ComboProtocolo->currentText()) == TzProtocoloEnvio::S3; }

TzParametrosS3 TzfrmBackup::ParametrosS3() const
{
    TzParametrosS3 p;
    p.Endpoint = EditHost->text().trimmed();
    p.BucketPrefixo = EditDiretorio->text().trimmed();
    p.ChaveAcesso = EditUsuario->text().trimmed();
    p.Segredo = EditSenhaServidor->text();
    p.Regiao = EditRegiao->text().trimmed();
    p.EnderecoNoCaminho = CheckBoxS3Caminho->isChecked();
    // Conferido antes da execução (ProblemasDosCampos): aqui vazio é 0.
    p.ImutavelDias = EditImutavelDias->text().trimmed().toInt();
    p.ArquivoPendentes = ArquivoEnviosS3(FIdentidadeJob);
    return p;
}

void TzfrmBackup::AplicarRotulosProtocolo()
{
    const bool s3 = UsaS3();
    QLineEdit *const caixas[] = {EditHost, EditDiretorio, EditUsuario, EditSenhaServidor};
    for (QLabel *l : TabSheet1->findChildren<QLabel *>())
        for (int i = 0; i < 4; ++i)
            if (l->buddy() == caixas[i]) {
                const TzRotulo r = Rotulo(s3, i);
                l->setText(r.Texto);
                caixas[i]->setToolTip(r.Dica);
            }
    ComboProtocolo->setToolTip(
        s3 ? QStringLiteral("S3: AWS, Backblaze B2, Wasabi ou o Ceph/Garage/SeaweedFS da empresa, pela assinatura V4")
           : QStringLiteral("SFTP: a chave do servidor é conferida no known_hosts; login pela senha ou pela chave de "
                            "ArquivoChaveSSH"));
}

void TzfrmBackup::EnviarFTP(const TBackupFileLista &_AArquivos)
{
    TzContextoFTP c;
    c.Etapa = ContextoEtapa();
    c.Etapa.EtapaFalha = TzEtapaFalha::Envio;
    c.Etapa.EmCurso = &EmFTP;
    c.Parametros = ParametrosFTP();
    c.Parametros.Pasta = EditDiretorio->text();
    c.Parametros.ArquivoTemporarios = ArquivoTemporariosServidor(FIdentidadeJob);
    c.Parametros.Sha256 = FSha256;
    FRegistro.FtpServidor = c.Parametros.Host;
    c.PastaComBarras = [this](const QString &_APasta) {
        EditDiretorio->setText(_APasta);
        FRegistro.FtpPasta = _APasta;
    };
    c.Enviado = [this](const QString &_ANome) {
        FChegaram.insert(_ANome);
        ++FEnviadosFTP;
        FRegistro.EnviadosFtp.append(_ANome);
    };
    c.TemporarioApagado = [this](const QString &_ATexto) { FRegistro.Avisos.append(_ATexto); };
    ExecutarEtapaFTP(c, _AArquivos);
}

void TzfrmBackup::EnviarS3(const TBackupFileLista &_AArquivos)
{
    TzContextoS3 c;
    c.Etapa = ContextoEtapa();
    c.Etapa.EtapaFalha = TzEtapaFalha::Envio;
    c.Etapa.EmCurso = &EmFTP;
    c.Parametros = ParametrosS3();
    FRegistro.FtpServidor = c.Parametros.Endpoint;
    FRegistro.FtpPasta = c.Parametros.BucketPrefixo;
    const QString local = LocalS3(c.Parametros.Endpoint, c.Parametros.BucketPrefixo);
    // A versão e a ETag registradas: a retenção só apaga o objeto que esta execução enviou.
    c.Enviado = [this, local](const TzEnviadoS3 &_AObjeto) {
        FChegaram.insert(_AObjeto.Nome);
        ++FEnviadosFTP;
        FRegistro.EnviadosS3.append(_AObjeto.Nome);
        FGuardadosHoje.append(
            {FRegistro.Inicio, local, _AObjeto.Nome, {}, {}, _AObjeto.Tamanho, _AObjeto.Versao, _AObjeto.ETag});
    };
    ExecutarEtapaS3(c, _AArquivos);
}
