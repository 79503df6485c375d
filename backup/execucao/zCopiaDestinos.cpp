#include "backup/execucao/zCopiaDestinos.h"

#include "platform/zErroSistema.h"
#include "shared/zExcecao.h"

QString TextoNaoCopiado(int _ALinha, const QString &_AAlvo)
{
    return QStringLiteral("Não Copiado: [%1]").arg(_ALinha) + _AAlvo;
}

namespace {

// A causa de uma cópia que falhou: o erro do sistema basta, o caminho já está na linha.
QString Causa(const std::exception &_AErro)
{
    if (const auto *f = dynamic_cast<const EzFalhaArquivo *>(&_AErro); f && f->Erro() != 0)
        return TextoErroSistema(f->Erro());
    return MensagemDaExcecao(_AErro);
}

// A pasta aberta, ou a razão de não estar.
int Aberta(TzPastaDestino &_APasta, QString &_ACausa)
{
    const int fd = _APasta.Abrir();
    if (fd < 0)
        _ACausa = _APasta.Erro();
    return fd;
}

} // namespace

void CopiarParaDestino(const TBackupFileLista &_AArquivos, TzPastaDestino &_AOrigem, int _ALinha,
                       TzPastaDestino &_ADestino, TzFalhasExecucao &_AErros, const TzChegou &_AChegou)
{
    QString causa;
    const int origem = Aberta(_AOrigem, causa);
    const int destino = origem < 0 ? -1 : Aberta(_ADestino, causa);
    for (const auto &arquivo : _AArquivos)
        for (const QString &nome : arquivo->FileBackup) {
            const QString alvo = _ADestino.Pasta() + nome;
            // Copiado para um temporário ao lado do alvo e trocado por cima dele: um link
            // plantado no nome do alvo é substituído, nunca seguido.
            zArquivoSeguro::TzGravado gravado;
            QString falha = causa;
            if (destino >= 0) {
                try {
                    gravado = zArquivoSeguro::CopiarNovo({origem, nome, _AOrigem.Pasta() + nome}, {destino, nome, alvo},
                                                         zArquivoSeguro::TzAcesso::Compactado);
                } catch (const std::exception &e) {
                    falha = Causa(e);
                }
            }
            if (!falha.isEmpty()) {
                _AErros.Adicionar({TzEtapaFalha::Copia, _ALinha, alvo, falha});
                continue;
            }
            // CopiarNovo só volta com todos os bytes gravados, no disco e no nome do alvo.
            if (_AChegou)
                _AChegou(nome, gravado);
        }
}
