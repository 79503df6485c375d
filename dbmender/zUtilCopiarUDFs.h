#pragma once
#include <QString>
#include <QStringList>

// Copia para a pasta UDF da instância do Firebird as bibliotecas de funções que o ERP usa e
// que faltam nela. Nunca substitui o que já está instalado.
class TzCopiarUDFs
{
public:
    // A pasta do programa (com as pastas "udf_" + plataforma); vazia: a do executável.
    explicit TzCopiarUDFs(const QString &_ADirPrograma = {});

    void Executar();

    // Nomes sem pasta; comparados sem diferenciar caixa.
    QStringList Arquivos;        // da origem; depois do filtro, os que serão copiados
    QStringList ArquivosDestino; // os que já estão no destino

    QString PastaOrigem() const;
    QString PastaDestino() const;
    QString PastaPlataforma() const;

    void ListarOrigem();
    void ListarDestino();
    void FiltrarArquivos();
    void CopiarArquivos();

private:
    QString FDirPrograma;
    QString FInstancia; // pasta da instância do Firebird, com "/" no fim
};

// "linux64" quando o sistema é de 64 bits e a instância não é a de 32 bits do multiarch
// (".../i386-linux-gnu/..."); "linux32" nos outros casos. O sistema conta como de 64 bits
// quando o programa é de 64 bits ou o núcleo diz que a máquina é.
QString PastaPlataformaUDF(bool _ASistema64, const QString &_AInstancia);

// Tira de _AArquivos os nomes já presentes em _ADestino e, onde há "FreeAdhocUDF.so",
// também "zudf.so".
void FiltrarUDFs(QStringList &_AArquivos, const QStringList &_ADestino);

// Sistema de 64 bits? Lança EzErro quando o sistema não responde.
bool SistemaDe64Bits();
