#pragma once
#include "backup/compactacao/zSpoolDeflate.h"
#include "backup/execucao/zObservadorGbak.h"

#include <QString>

#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <vector>

// Comprime o .FBK enquanto o gbak o grava: lê o arquivo que cresce por um descritor próprio,
// nos mesmos blocos e com o mesmo nível do zip (zFilaDeflate), em _AThreads threads, e guarda
// os blocos num spool criado na pasta _APasta (do programa). O zip depois copia os blocos em
// vez de comprimi-los, quando o arquivo é o mesmo de quando o gbak terminou. Um gbak que
// falha, ou um spool que não se grava, não deixa nada: o zip comprime como sempre.
class TzPreCompressaoFbk final : public IzObservadorGbak
{
public:
    TzPreCompressaoFbk(QString _APasta, int _AThreads);
    ~TzPreCompressaoFbk() override;
    TzPreCompressaoFbk(const TzPreCompressaoFbk &) = delete;
    TzPreCompressaoFbk &operator=(const TzPreCompressaoFbk &) = delete;

    void ComecouGbak(const QString &_AArquivo) override;
    void TerminouGbak(bool _AOk) override;

    // O spool do arquivo aberto com _AInfo, sem mudança desde o fim do gbak; nulo quando não há.
    std::shared_ptr<const TzSpoolDeflate> Spool(const struct stat &_AInfo) const;
    // Spools prontos e blocos que o zip copiou deles.
    std::size_t Spools() const;
    int64_t BlocosCopiados() const;

    class TzSeguimento;

private:
    QString FPasta;
    int FThreads;
    std::unique_ptr<TzSeguimento> FAtual;
    mutable std::mutex FTrava;
    // Os que o gbak terminou bem e ainda comprimem o fim; viram spools na primeira consulta.
    mutable std::vector<std::unique_ptr<TzSeguimento>> FTerminando;
    mutable std::vector<std::shared_ptr<const TzSpoolDeflate>> FProntos;

    // Com a trava.
    void Concluidos() const;
};
