#pragma once
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// Pequenas rotinas usadas em todo lugar: cronômetro, listas, tokens, mensagem.

using TzStringArray = QStringList;

// Texto com um número anexo (o Objects[] de uma lista de textos): tamanho, data ou bytes.
struct TzItemNumerado
{
    QString Texto;
    int64_t Numero = 0;
    bool operator==(const TzItemNumerado &) const = default;
};
using TzListaNumerada = QList<TzItemNumerado>;

struct TCronometro
{
    int64_t Inicio = 0;
    int64_t Fim = 0;
    int64_t Microssegundos = 0;
};

// Contador de alta resolução: nanossegundos do relógio monotônico; frequência fixa de 1e9.
int64_t ContadorAtual();
int64_t FrequenciaContador();
// (Fim - Inicio) em microssegundos, arredondado ao mais próximo.
int64_t MicrossegundosEntre(int64_t _AInicio, int64_t _AFim);

void IniciarCronometro(TCronometro &_ACronometro);
void PararCronometro(TCronometro &_ACronometro);
QString FormatarMicrossegundos(int64_t _AMicrossegundos);
QString TempoDecorrido(TCronometro &_ACronometro);

void AdicionarItemLista(QString &_ALista, const QString &_AItem, const QString &_ASeparador, bool _AUnico = false);
TzStringArray SepararTexto(const QString &_ATexto, const QString &_ASeparador);
// _APosicao começa em 1, como no original.
QString ExtrairToken(const QString &_ATexto, int &_APosicao, const QString &_ASeparador);
QString PrimeiroToken(QString &_ATexto, const QString &_ASeparador);
QString PegarPrimeiroToken(const QString &_ATexto, const QString &_ASeparador);

// Caixa simples com Ok, título da aplicação (pela costura de diálogos).
void MostrarMensagem(const QString &_ATexto);

QString EnvolverTexto(const QString &_APrefixo, const QString &_AValor, const QString &_ASufixo);

// Lê um arquivo de bytes de um só byte por caractere (Windows-1252) como texto UTF-16.
class TzFileStreamNotUnicodeMini
{
public:
    // Abre para leitura; EzErro quando o arquivo não abre.
    explicit TzFileStreamNotUnicodeMini(const QString &_AArquivo, QIODevice::OpenMode _AModo = QIODevice::ReadOnly);
    virtual ~TzFileStreamNotUnicodeMini() = default;
    TzFileStreamNotUnicodeMini(const TzFileStreamNotUnicodeMini &) = delete;
    TzFileStreamNotUnicodeMini &operator=(const TzFileStreamNotUnicodeMini &) = delete;

    // Lê até _AContador bytes e grava um caractere por byte em _ABuffer (que comporta
    // _AContador caracteres). Devolve os bytes lidos; 0 no fim ou em erro.
    virtual int64_t Read(char16_t *_ABuffer, int64_t _AContador);
    // Grava os bytes como estão.
    virtual int64_t Write(const void *_ABuffer, int64_t _AContador);

    bool Seek(int64_t _APosicao);
    int64_t Posicao() const;
    int64_t Tamanho() const;

private:
    QFile FArquivo;
};
