#include "shared/zMascaras.h"

#include "shared/zListarArquivos.h"

#include <QLocale>
#include <QVarLengthArray>

#include <cstdint>

namespace {

// Desfecho de uma busca a partir de um ponto, no retrocesso da máscara:
// Aceita e Falha encerram tudo; Esgotado devolve a vez ao "*" anterior.
enum Desfecho : uint8_t { Esgotado, Aceita, Falha };

using Linha = QVarLengthArray<Desfecho, 256>;

// Recua j até o literal anterior (ou o início), contando "*" e "?" do trecho.
void TrechoAntes(const QChar *p, qsizetype inicio, qsizetype &j, bool &estrela, int &pendentes)
{
    estrela = false;
    pendentes = 0;
    for (; j > inicio; --j) {
        const QChar c = p[j - 1];
        if (c == u'*')
            estrela = true;
        else if (c == u'?')
            ++pendentes;
        else
            break;
    }
}

} // namespace

// O retrocesso da máscara guarda, a cada literal casado depois de um "*", o ponto onde
// procurar de novo; desfeitas as escolhas posteriores, o desfecho a partir de
// (trecho, posição no nome) não depende da pilha de baixo. Por isso as linhas abaixo,
// do último trecho para o primeiro, dão o mesmo resultado da busca em tempo
// proporcional a literais × nome, em vez de exponencial.
bool XLikeExato(QStringView _ANome, QStringView _AMascara)
{
    const qsizetype m = _AMascara.size();
    if (m == 0)
        return false;
    const qsizetype n = _ANome.size();
    const QChar *p = _AMascara.data();
    const bool negar = p[0] == u'>';
    const qsizetype inicio = negar ? 1 : 0;

    // Posições do nome de 1 a n + 1, como na descrição do retrocesso.
    const QChar *nome = _ANome.data();
    auto S = [nome](qsizetype i) { return nome[i - 1]; };
    Linha linhaA(n + 2), linhaB(n + 2), linhaProcura(n + 2);
    Desfecho *atual = linhaA.data(), *proxima = linhaB.data(), *procura = linhaProcura.data();

    qsizetype j = m;
    bool estrela;
    int pendentes;
    TrechoAntes(p, inicio, j, estrela, pendentes);
    for (qsizetype i = 1; i <= n + 1; ++i)
        atual[i] = (i + pendentes == n + 1 || estrela) ? Aceita : Esgotado;

    while (j > inicio) {
        const QChar c = p[--j];
        TrechoAntes(p, inicio, j, estrela, pendentes);
        std::swap(proxima, atual);
        if (estrela) {
            // procura[i]: buscar c a partir de i; depois de um casamento em i retoma em i + 1,
            // e retomar além do fim é falha de vez.
            procura[n + 1] = Esgotado;
            for (qsizetype i = n; i >= 1; --i) {
                if (S(i) != c)
                    procura[i] = procura[i + 1];
                else if (proxima[i + 1] != Esgotado)
                    procura[i] = proxima[i + 1];
                else
                    procura[i] = i + 1 > n ? Falha : procura[i + 1];
            }
        }
        for (qsizetype i = 1; i <= n + 1; ++i) {
            const qsizetype i0 = i + pendentes;
            if (i0 > n)
                atual[i] = Falha;
            else if (estrela)
                atual[i] = procura[i0];
            else
                atual[i] = S(i0) == c ? proxima[i0 + 1] : Esgotado;
        }
    }
    return (atual[1] == Aceita) != negar;
}

QString MaiusculasDoIdioma(const QString &_ATexto)
{
    const QLocale idioma;
    const QString todas = idioma.toUpper(_ATexto);
    // Maiúscula nunca encurta: mesmo tamanho quer dizer um caractere por caractere.
    if (todas.size() == _ATexto.size())
        return todas;
    // "ß" viraria "SS" e "?" deixaria de casar: quem cresce fica na maiúscula simples,
    // como no Windows, e o nome mantém um caractere por posição.
    QString r;
    r.reserve(_ATexto.size());
    for (qsizetype i = 0; i < _ATexto.size();) {
        const qsizetype n =
            _ATexto.at(i).isHighSurrogate() && i + 1 < _ATexto.size() && _ATexto.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString um = _ATexto.mid(i, n);
        const QString maiuscula = idioma.toUpper(um);
        if (maiuscula.size() == n)
            r += maiuscula;
        else
            r += n == 1 ? QString(um.at(0).toUpper()) : um;
        i += n;
    }
    return r;
}

bool XLike(const QString &_ANome, const QString &_AMascara, bool _ADiferenciarCaixa)
{
    if (_ADiferenciarCaixa)
        return XLikeExato(_ANome, _AMascara);
    return XLikeExato(MaiusculasDoIdioma(_ANome), MaiusculasDoIdioma(_AMascara));
}

TzMascaras::TzMascaras(const QString &_AMascaras, QChar _ASeparador, bool _ADiferenciarCaixa)
    : FDiferenciarCaixa(_ADiferenciarCaixa), FVazia(_AMascaras.isEmpty())
{
    for (const QString &parte : _AMascaras.split(_ASeparador)) {
        const QString mascara = parte.trimmed();
        // Máscara vazia não casa nada: nem entra.
        if (!mascara.isEmpty())
            FMascaras.append(_ADiferenciarCaixa ? mascara : MaiusculasDoIdioma(mascara));
    }
}

bool TzMascaras::Casa(const QString &_ANome) const
{
    if (FMascaras.isEmpty())
        return false;
    const QString nome = FDiferenciarCaixa ? _ANome : MaiusculasDoIdioma(_ANome);
    for (const QString &mascara : FMascaras)
        if (XLikeExato(nome, mascara))
            return true;
    return false;
}

bool XLikeLista(const QString &_ANome, const QString &_AMascaras, QChar _ASeparador, bool _ADiferenciarCaixa)
{
    return TzMascaras(_AMascaras, _ASeparador, _ADiferenciarCaixa).Casa(_ANome);
}
