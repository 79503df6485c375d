#include "backup/motor/zExecucaoBackup.h"

#include "backup/compactacao/zVerificarArquivo.h"
#include "backup/execucao/zSha256Arquivo.h"
#include "backup/retencao/zRetencao.h"
#include "shared/zExcecao.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

void TzExecucaoBackup::VerificarArquivos(TBackupFileLista &_AArquivos)
{
    const QString &dir = FResultado.DirDestino;
    TzRegistroExecucao &registro = FResultado.Registro;
    for (const auto &arquivo : _AArquivos) {
        QStringList conferidos;
        for (const QString &nome : arquivo->FileBackup) {
            const QString caminho = dir + nome;
            FContexto.Situacao(QStringLiteral("Conferindo: ") + caminho);
            TzRegistroExecucao::Arquivo r;
            r.Nome = nome;
            const auto a = zArquivoSeguro::ArquivoNoCaminho(caminho);
            // O de uma execução anterior, que o compactador não trocou, não é o de hoje; fica onde está.
            const QPair<quint64, quint64> id =
                a ? qMakePair(quint64(a->Dispositivo), quint64(a->Inode)) : QPair<quint64, quint64>();
            if (!a || FAnteriores.value(nome, {}) == id) {
                r.Defeito = QStringLiteral("não foi criado");
                FResultado.Falhas.Adicionar({TzEtapaFalha::NaoCriado, -1, caminho, {}});
                registro.Arquivos.append(r);
                continue;
            }
            const TzVerificacao v =
                FJob.Usar7Zip ? Verificar7Zip(FFile7Zip, caminho, FJob.SenhaZip) : VerificarZip(caminho);
            r.Entradas = v.Entradas;
            r.Defeito = v.Erro;
            if (v.Erro.isEmpty()) {
                r.Tamanho = QFileInfo(caminho).size();
                conferidos << nome;
                if (GravarSha256(nome, r))
                    conferidos << NomeSha256(nome);
            } else {
                // Nada quebrado fica com o nome de um backup, nem vai adiante.
                FResultado.Falhas.Adicionar({TzEtapaFalha::Defeito, -1, caminho, v.Erro});
                QFile::remove(caminho);
            }
            registro.Arquivos.append(r);
            if (conferidos.endsWith(NomeSha256(nome))) {
                TzRegistroExecucao::Arquivo s;
                s.Nome = NomeSha256(nome);
                s.Tamanho = QFileInfo(dir + s.Nome).size();
                registro.Arquivos.append(s);
            }
        }
        arquivo->FileBackup = conferidos;
    }
}

bool TzExecucaoBackup::GravarSha256(const QString &_ANome, TzRegistroExecucao::Arquivo &_ARegistro)
{
    const QString &dir = FResultado.DirDestino;
    // Fora de uma execução (que abre as pastas no começo) a primeira é aberta só para isto.
    std::optional<TzPastaDestino> avulsa;
    if (FPastasDestino.empty())
        avulsa.emplace(dir);
    TzPastaDestino &primeira = avulsa ? *avulsa : FPastasDestino.front();
    const int pasta = primeira.Abrir();
    QString erro = pasta < 0 ? primeira.Erro() : QString();
    // O zip próprio já traz o hash somado enquanto gravava; o do 7-Zip se lê do arquivo.
    QString hash = pasta < 0 ? QString() : FResultado.Sha256.value(_ANome);
    if (pasta >= 0 && hash.isEmpty())
        hash = Sha256NaPasta(pasta, _ANome, &erro);
    if (!hash.isEmpty()) {
        try {
            const QString lado = NomeSha256(_ANome);
            zArquivoSeguro::TzArquivoNovo f(pasta, lado, dir + lado, zArquivoSeguro::TzAcesso::Compactado);
            f.Gravar(LinhaSha256(hash, _ANome));
            f.Concluir();
            _ARegistro.Sha256 = hash;
            FResultado.Sha256.insert(_ANome, hash);
            FResultado.Sha256.insert(lado, Sha256NaPasta(pasta, lado, &erro));
            return true;
        } catch (const std::exception &e) {
            erro = MensagemDaExcecao(e);
        }
    }
    FResultado.Falhas.Adicionar({TzEtapaFalha::Sha256, -1, dir + _ANome, erro});
    return false;
}

void TzExecucaoBackup::CopiaConferida(int _ALinha, const QString &_ANome, const zArquivoSeguro::TzGravado &_AGravado)
{
    AbrirPastasDestino();
    TzPastaDestino &pasta = FPastasDestino.at(_ALinha);
    // A cópia lida de volta tem de ter os bytes do que ficou na primeira pasta.
    if (const auto h = FResultado.Sha256.constFind(_ANome); h != FResultado.Sha256.cend())
        if (const QString m = ConferirSha256(pasta.Abrir(), _ANome, *h); !m.isEmpty()) {
            FResultado.Falhas.Adicionar({TzEtapaFalha::Copia, _ALinha, pasta.Pasta() + _ANome, m});
            return;
        }
    FGuardadosHoje.append(GuardadoGravado(FResultado.Registro.Inicio, pasta.Pasta(), _ANome, _AGravado));
    FResultado.Chegaram.insert(_ANome);
    // Um nome por linha: a cópia repetida do mesmo arquivo não conta duas vezes.
    QSet<QString> &conferidas = FResultado.CopiasConferidas[_ALinha];
    if (!conferidas.contains(_ANome))
        FResultado.Registro.Guardados.append({_ALinha, _ANome});
    conferidas.insert(_ANome);
}

void TzExecucaoBackup::ApagarLocais(const TBackupFileLista &_AArquivos)
{
    const QString &dir = FResultado.DirDestino;
    TzFalhasExecucao mantidos;
    for (const auto &arquivo : _AArquivos)
        for (const QString &nome : arquivo->FileBackup) {
            if (FResultado.Chegaram.contains(nome)) {
                QFile::remove(dir + nome);
                continue;
            }
            // Apagar o único backup que existe não é o que a opção quer dizer.
            mantidos.Adicionar({TzEtapaFalha::Locais, -1, dir + nome, {}});
        }
    if (mantidos.Vazia())
        return;
    FResultado.Falhas.Juntar(mantidos);
    FContexto.Informar(mantidos.Texto(), zDialogos::Tipo::Simples);
}
