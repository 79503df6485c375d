#include "backup/compactacao/zEtapaZip.h"

#include "backup/compactacao/zZipEscritor.h"
#include "backup/execucao/zSelecaoZip.h"
#include "backup/execucao/zSituacaoLimitada.h"
#include "platform/zSinaisFim.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <vector>

QHash<QString, QString> ExecutarEtapaZip(const TzContextoZip &_AContexto, const TBackupFileLista &_AArquivos)
{
    const TzContextoEtapa &etapa = _AContexto.Etapa;
    // A barra anda de 0 a 100 pelos bytes das origens já empacotados.
    etapa.Maximo(100);
    etapa.Valor(0);
    bool semMarca = false;
    const QScopedValueRollback emZip(etapa.EmCurso ? *etapa.EmCurso : semMarca, true);
    const QString exclusoes = ExclusoesDoMemo(_AContexto.Exclusoes);

    // Cada arquivo compactado é listado uma vez, antes, para que a barra saiba o total.
    std::vector<TzSelecaoZip> selecoes;
    int64_t total = 0;
    for (const auto &arquivo : _AArquivos) {
        TzSelecaoZip s;
        for (const TBackupItem &item : arquivo->BackupItems) {
            TzSelecaoZip doItem = SelecaoDoItem(item.Dir, item.FileName, exclusoes);
            s.Origens += doItem.Origens;
            s.Bytes += doItem.Bytes;
            s.Falhas += doItem.Falhas;
            s.SemOrigem = s.SemOrigem || doItem.SemOrigem;
        }
        total += s.Bytes * arquivo->FileBackup.size();
        selecoes.push_back(std::move(s));
    }

    // A linha muda a cada arquivo, mas a tela só é repintada (e atendida) a cada 50 ms.
    TzSituacaoLimitada situacao([&etapa](const QString &_ATexto) {
        etapa.MostrarStatus(_ATexto);
        etapa.AtenderTela();
    });
    int64_t antes = 0;
    int valor = 0;
    TzZipEscritor zip;
    zip.AoArquivo([&situacao](const QString &_ACaminho) { situacao.Definir(QStringLiteral("Arquivo: ") + _ACaminho); });
    zip.AoProgresso([&](int64_t _ABytes) {
        const int v = total > 0 ? int(std::min<int64_t>(100, (antes + _ABytes) * 100 / total)) : 100;
        if (v != valor)
            etapa.Valor(valor = v);
        // A cada bloco: um arquivo de gigabytes não segura o fim pedido por um sinal.
        zSinaisFim::VerificarInterrupcao();
    });
    zip.AoEsperar([&etapa] { etapa.AtenderTela(); });
    if (const TzPreCompressaoFbk *pre = _AContexto.PreCompressao)
        zip.ProcurarSpool([pre](const struct stat &_AInfo) { return pre->Spool(_AInfo); });
    QHash<QString, QString> hashes;
    for (std::size_t i = 0; i < _AArquivos.size(); ++i)
        for (const QString &nome : _AArquivos[i]->FileBackup) {
            const TzSelecaoZip &s = selecoes[i];
            const auto falhar = [&etapa, &nome](const QString &_ACausa) {
                etapa.Adicionar({TzEtapaFalha::Zip, -1, nome, _ACausa});
            };
            // O que não se leu é uma falha da execução, e o resto entra assim mesmo.
            for (const QString &falha : s.Falhas)
                falhar(falha);
            // Sem nada das origens, um zip vazio com o nome final passaria por backup feito.
            if (s.Origens.isEmpty() && s.SemOrigem) {
                falhar(QStringLiteral("Nenhuma origem pôde ser lida; o arquivo não foi criado."));
                continue;
            }
            const TzZipEscritor::TzResultado r = zip.Gravar(etapa.DirDestino + nome, s.Origens);
            antes += s.Bytes;
            for (const QString &erro : r.Erros())
                falhar(erro);
            // O mesmo nome gravado de novo: vale o do arquivo que ficou.
            hashes.remove(nome);
            if (!r.Sha256.isEmpty())
                hashes.insert(nome, r.Sha256);
        }
    situacao.Descarregar();
    etapa.Valor(100);
    return hashes;
}
