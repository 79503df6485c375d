#include "shared/zListarArquivos.h"

#include "shared/zMascaras.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTime>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// Uma pasta aberta para leitura; fecha ao sair de escopo, também quando a busca é interrompida.
struct TzPastaAberta
{
    DIR *Dir = nullptr;
    TzPastaAberta(int _APai, const char *_ANome)
    {
        const int fd = ::openat(_APai, _ANome, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0 && !(Dir = ::fdopendir(fd)))
            ::close(fd);
    }
    ~TzPastaAberta()
    {
        if (Dir)
            ::closedir(Dir);
    }
    TzPastaAberta(const TzPastaAberta &) = delete;
    TzPastaAberta &operator=(const TzPastaAberta &) = delete;
};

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
        Listar(AT_FDCWD, QFile::encodeName(_ADir.isEmpty() ? QStringLiteral(".") : _ADir), _ADir);
    }

private:
    // A pasta _ANome (relativa à pasta aberta _APai) é _ADir para quem recebe as listas.
    // Chamadas de sistema direto, sem um QFileInfo por entrada: a listagem é a parte que se
    // repete a cada arquivo de uma árvore grande.
    void Listar(int _APai, const QByteArray &_ANome, QString _ADir)
    {
        if (!_ADir.isEmpty() && !_ADir.endsWith(u'/'))
            _ADir += u'/';
        TzPastaAberta pasta(_APai, _ANome.constData());
        struct stat propria;
        if (!pasta.Dir || ::fstat(::dirfd(pasta.Dir), &propria) != 0)
            return;
        // Um atalho para uma pasta acima faria um laço: cada pasta real entra uma vez por descida.
        const TzIdPasta id{propria.st_dev, propria.st_ino};
        if (std::find(FDescida.begin(), FDescida.end(), id) != FDescida.end())
            return;
        FDescida.push_back(id);

        const int fd = ::dirfd(pasta.Dir);
        while (const dirent *e = ::readdir(pasta.Dir)) {
            const char *n = e->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
                continue;
            const QString nome = QFile::decodeName(n);
            // Um arquivo que as máscaras tiram não precisa de stat, quando o tipo veio da pasta.
            const bool filtrado = Filtrado(nome);
            if (filtrado && e->d_type == DT_REG)
                continue;
            TzTipo tipo;
            struct stat info;
            if (!Classificar(fd, e, tipo, info))
                continue;
            // Só pastas e arquivos comuns: um atalho quebrado não tem dados, e ler um
            // pipe ou dispositivo travaria quem for empacotar.
            const bool ehPasta = tipo == TzTipo::Pasta;
            if (filtrado) {
                if (!ehPasta)
                    continue;
                if (!FExcluir.Vazia() && FExcluir.Casa(u'/' + nome + u'/'))
                    continue;
            }
            // Do tamanho exato: a lista fica com todos os caminhos até o fim do zip.
            QString caminho;
            caminho.reserve(_ADir.size() + nome.size());
            caminho.append(_ADir).append(nome);
            if (ehPasta) {
                if (Pastas)
                    Pastas->append(caminho);
                Contar(ContPastas);
                if (Recursivo)
                    Listar(fd, QByteArray(n), caminho);
            } else {
                if (Arquivos)
                    Arquivos->append({caminho, PegarData
                                                   ? DataHoraDos(tipo == TzTipo::SemDados ? QDateTime() : Data(info))
                                                   : (tipo == TzTipo::SemDados ? 0 : int64_t(info.st_size))});
                Contar(ContArquivos);
            }
        }
        FDescida.pop_back();
    }

    // SemDados: a pasta diz que é um arquivo comum, mas o stat falhou (sem permissão na
    // pasta): entra com tamanho 0, e quem for empacotar acusa a falha ao abrir.
    enum class TzTipo { Pasta, Arquivo, SemDados };

    // O tipo da entrada, seguindo atalhos (um atalho para um arquivo ou pasta vale pelo alvo).
    // Falso para o que não é pasta nem arquivo comum.
    bool Classificar(int _APasta, const dirent *_AEntrada, TzTipo &_ATipo, struct stat &_AInfo) const
    {
        if (_AEntrada->d_type == DT_DIR) {
            _ATipo = TzTipo::Pasta;
            return true;
        }
        if (_AEntrada->d_type == DT_REG) {
            if (!PrecisaDoStat()) {
                _ATipo = TzTipo::SemDados;
                return true;
            }
            if (::fstatat(_APasta, _AEntrada->d_name, &_AInfo, AT_SYMLINK_NOFOLLOW) != 0) {
                _ATipo = TzTipo::SemDados;
                return true;
            }
            // Trocado por um atalho depois da leitura da pasta: vale o alvo.
            if (!S_ISLNK(_AInfo.st_mode))
                return Tipo(_AInfo, _ATipo);
        }
        if (_AEntrada->d_type != DT_REG && _AEntrada->d_type != DT_LNK && _AEntrada->d_type != DT_UNKNOWN)
            return false;
        return ::fstatat(_APasta, _AEntrada->d_name, &_AInfo, 0) == 0 && Tipo(_AInfo, _ATipo);
    }

    static bool Tipo(const struct stat &_AInfo, TzTipo &_ATipo)
    {
        if (S_ISDIR(_AInfo.st_mode))
            _ATipo = TzTipo::Pasta;
        else if (S_ISREG(_AInfo.st_mode))
            _ATipo = TzTipo::Arquivo;
        else
            return false;
        return true;
    }

    // Sem lista de arquivos, o tamanho e a data não são pedidos.
    bool PrecisaDoStat() const { return Arquivos != nullptr; }

    static QDateTime Data(const struct stat &_AInfo)
    {
        return QDateTime::fromMSecsSinceEpoch(int64_t(_AInfo.st_mtim.tv_sec) * 1000 + _AInfo.st_mtim.tv_nsec / 1000000);
    }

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

    struct TzIdPasta
    {
        dev_t Dispositivo;
        ino_t Inode;
        bool operator==(const TzIdPasta &) const = default;
    };

    TzMascaras FIncluir;
    TzMascaras FExcluir;
    std::vector<TzIdPasta> FDescida;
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
