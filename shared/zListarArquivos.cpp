#include "shared/zListarArquivos.h"

#include "shared/zMascaras.h"

#include <QCoreApplication>
#include <QDate>
#include <QDirIterator>
#include <QFileInfo>
#include <QTime>

int64_t DataHoraDos(const QDateTime &_AData)
{
    QDate d = _AData.date();
    QTime t = _AData.time();
    // O formato só cobre 1980..2107: fora disso, o extremo.
    if (d.year() < 1980) {
        d = QDate(1980, 1, 1);
        t = QTime(0, 0, 0);
    } else if (d.year() > 2107) {
        d = QDate(2107, 12, 31);
        t = QTime(23, 59, 58);
    }
    const int64_t data = ((d.year() - 1980) << 9) | (d.month() << 5) | d.day();
    const int64_t hora = (t.hour() << 11) | (t.minute() << 5) | (t.second() / 2);
    return (data << 16) | hora;
}

namespace {

// Uma busca: o que não muda de uma pasta para outra.
class TzBuscaArquivos
{
public:
    TzBuscaArquivos(const QString &_AIncluir, const QString &_AExcluir)
        : FIncluir(_AIncluir, u';', false), FExcluir(_AExcluir, u';', false)
    {}

    TzListaNumerada *Arquivos = nullptr;
    QStringList *Pastas = nullptr;
    bool Recursivo = false;
    int *ContPastas = nullptr;
    int *ContArquivos = nullptr;
    bool PegarData = false;

    void Listar(QString _ADir)
    {
        if (!_ADir.isEmpty() && !_ADir.endsWith(u'/'))
            _ADir += u'/';
        // Um atalho para uma pasta acima faria um laço: cada pasta real entra uma vez por descida.
        const QString real = QFileInfo(_ADir.isEmpty() ? QStringLiteral(".") : _ADir).canonicalFilePath();
        if (real.isEmpty() || FDescida.contains(real))
            return;
        FDescida.append(real);

        QDirIterator it(_ADir.isEmpty() ? QStringLiteral(".") : _ADir,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QFileInfo info = it.nextFileInfo();
            const QString nome = info.fileName();
            // Só pastas e arquivos comuns: um atalho quebrado não tem dados, e ler um
            // pipe ou dispositivo travaria quem for empacotar.
            const bool pasta = info.isDir();
            if (!pasta && !info.isFile())
                continue;
            if (Filtrado(nome)) {
                if (!pasta)
                    continue;
                if (!FExcluir.Vazia() && FExcluir.Casa(u'/' + nome + u'/'))
                    continue;
            }
            const QString caminho = _ADir + nome;
            if (pasta) {
                if (Pastas)
                    Pastas->append(caminho);
                Contar(ContPastas);
                if (Recursivo)
                    Listar(caminho);
            } else {
                if (Arquivos)
                    Arquivos->append({caminho, PegarData ? DataHoraDos(info.lastModified()) : info.size()});
                Contar(ContArquivos);
            }
        }
        FDescida.removeLast();
    }

private:
    bool Filtrado(const QString &_ANome) const
    {
        return (!FIncluir.Vazia() && !FIncluir.Casa(_ANome)) || (!FExcluir.Vazia() && FExcluir.Casa(_ANome));
    }

    // A janela continua respondendo durante buscas longas.
    static void Contar(int *_AContador)
    {
        if (!_AContador)
            return;
        ++*_AContador;
        if (*_AContador % 20 == 0 && QCoreApplication::instance())
            QCoreApplication::processEvents();
    }

    TzMascaras FIncluir;
    TzMascaras FExcluir;
    QStringList FDescida;
};

} // namespace

void ListarArquivos(const QString &_ADir, const QString &_AIncluir, const QString &_AExcluir,
                    TzListaNumerada *_AArquivos, QStringList *_APastas, int _AOpcoes, int *_AContPastas,
                    int *_AContArquivos, bool _APegarData)
{
    if (!_AArquivos && !_APastas)
        return;
    TzBuscaArquivos busca(_AIncluir, _AExcluir);
    busca.Arquivos = _AArquivos;
    busca.Pastas = _APastas;
    busca.Recursivo = (_AOpcoes & olRecursivo) != 0;
    busca.ContPastas = _AContPastas;
    busca.ContArquivos = _AContArquivos;
    busca.PegarData = _APegarData;
    busca.Listar(_ADir);
}
