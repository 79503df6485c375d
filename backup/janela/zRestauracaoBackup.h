#pragma once
#include "backup/compactacao/zConteudoArquivo.h"
#include "backup/compactacao/zExtracaoArquivo.h"
#include "backup/compactacao/zLateralSha256.h"
#include "backup/compactacao/zPecasArquivo.h"
#include "backup/firebird/zRestauracaoBanco.h"

#include <memory>

class TzZipLido;

// Restaurar um backup: abrir o compactado (zip, 7z, ou a primeira peça de um conjunto cortado),
// conferir o .sha256 ao lado, listar o que há dentro e restaurar o que foi escolhido numa pasta.
// Sem widgets: a linha de comando e a janela usam o mesmo caminho.

struct TzRelatorioRestauracao
{
    TzResultadoExtracao Arquivos;
    QList<TzBancoRestaurado> Bancos; // cada .FBK/.GBK escolhido, restaurado num banco novo
    QString Texto() const;           // o relatório que a janela mostra e a linha de comando imprime
    bool Tudo() const;
};

class TzRestauracaoBackup
{
public:
    // EzArquivoIlegivel: peça faltando, formato desconhecido, estrutura quebrada, senha.
    TzRestauracaoBackup(const QString &_AArquivo, const QString &_ASenha, const QString &_APrograma7Zip);
    ~TzRestauracaoBackup();

    const TzPecasArquivo &Pecas() const { return FPecas; }
    const TzConteudoArquivo &Conteudo() const { return FConteudo; }
    const TzConferenciaSha256 &Sha256() const { return FSha256; }

    // "Bancos:" e "Arquivos:", cada entrada com o seu tamanho; e o que o .sha256 disse.
    QString TextoConteudo() const;
    QString TextoSha256() const;

    TzRelatorioRestauracao Restaurar(const QList<TzEntradaArquivo> &_AEscolhidas, const QString &_APasta,
                                     const TzAndamentoExtracao &_AAndamento) const;

private:
    TzPecasArquivo FPecas;
    TzConferenciaSha256 FSha256;
    TzSeteZip F7Zip;
    std::unique_ptr<TzZipLido> FZip;
    TzConteudoArquivo FConteudo;
};

// Tamanho para ler: "1.234.567 bytes".
QString TextoTamanho(qint64 _ABytes);
// O tamanho de uma entrada como a lista mostra; "(pasta)" e "(atalho)" para as outras.
QString TextoTamanhoEntrada(const TzEntradaArquivo &_AEntrada);
