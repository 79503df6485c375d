#include "shared/zRegrasBusca.h"

#include "shared/zListarArquivos.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool TipoDoStat(const struct stat &_AInfo, bool &_APasta)
{
    if (S_ISDIR(_AInfo.st_mode))
        _APasta = true;
    else if (S_ISREG(_AInfo.st_mode))
        _APasta = false;
    else
        return false;
    return true;
}

QDateTime Data(const struct stat &_AInfo)
{
    return QDateTime::fromMSecsSinceEpoch(int64_t(_AInfo.st_mtim.tv_sec) * 1000 + _AInfo.st_mtim.tv_nsec / 1000000);
}

} // namespace

TzRegrasBusca::TzRegrasBusca(const QString &_AIncluir, const QString &_AExcluir, bool _APrecisaDoStat, bool _APegarData)
    : FIncluir(_AIncluir, u';', false),
      FExcluir(_AExcluir, u';', false),
      FPrecisaDoStat(_APrecisaDoStat),
      FPegarData(_APegarData)
{}

DIR *TzRegrasBusca::AbrirPasta(int _APai, const char *_ANome, const TzNoDescida *_ADescida, TzIdPasta &_AId)
{
    const int fd = ::openat(_APai, _ANome, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat propria;
    if (::fstat(fd, &propria) != 0) {
        ::close(fd);
        return nullptr;
    }
    _AId = {propria.st_dev, propria.st_ino};
    for (const TzNoDescida *n = _ADescida; n; n = n->Acima)
        if (n->Id == _AId) {
            ::close(fd);
            return nullptr;
        }
    DIR *d = ::fdopendir(fd);
    if (!d)
        ::close(fd);
    return d;
}

QString TzRegrasBusca::ComBarra(QString _ADir)
{
    if (!_ADir.isEmpty() && !_ADir.endsWith(u'/'))
        _ADir += u'/';
    return _ADir;
}

bool TzRegrasBusca::Avaliar(int _APasta, const dirent *_AEntrada, const QString &_ADir, TzAchado &_AAchado) const
{
    const char *n = _AEntrada->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
        return false;
    const QString nome = QFile::decodeName(n);
    // Um arquivo que as máscaras tiram não precisa de stat, quando o tipo veio da pasta.
    const bool filtrado = Filtrado(nome);
    if (filtrado && _AEntrada->d_type == DT_REG)
        return false;
    TzTipo tipo;
    struct stat info;
    if (!Classificar(_APasta, _AEntrada, tipo, info))
        return false;
    // Só pastas e arquivos comuns: um atalho quebrado não tem dados, e ler um
    // pipe ou dispositivo travaria quem for empacotar.
    _AAchado.Pasta = tipo == TzTipo::Pasta;
    if (filtrado) {
        if (!_AAchado.Pasta)
            return false;
        if (!FExcluir.Vazia() && FExcluir.Casa(u'/' + nome + u'/'))
            return false;
    }
    // Do tamanho exato: a lista fica com todos os caminhos até o fim do zip.
    _AAchado.Caminho.clear();
    _AAchado.Caminho.reserve(_ADir.size() + nome.size());
    _AAchado.Caminho.append(_ADir).append(nome);
    if (_AAchado.Pasta)
        _AAchado.Numero = 0;
    else if (FPegarData)
        _AAchado.Numero = DataHoraDos(tipo == TzTipo::SemDados ? QDateTime() : Data(info));
    else
        _AAchado.Numero = tipo == TzTipo::SemDados ? 0 : int64_t(info.st_size);
    return true;
}

// O tipo da entrada, seguindo atalhos (um atalho para um arquivo ou pasta vale pelo alvo).
// Falso para o que não é pasta nem arquivo comum.
bool TzRegrasBusca::Classificar(int _APasta, const dirent *_AEntrada, TzTipo &_ATipo, struct stat &_AInfo) const
{
    bool pasta = false;
    if (_AEntrada->d_type == DT_DIR) {
        _ATipo = TzTipo::Pasta;
        return true;
    }
    if (_AEntrada->d_type == DT_REG) {
        // Sem lista de arquivos, o tamanho e a data não são pedidos.
        if (!FPrecisaDoStat) {
            _ATipo = TzTipo::SemDados;
            return true;
        }
        if (::fstatat(_APasta, _AEntrada->d_name, &_AInfo, AT_SYMLINK_NOFOLLOW) != 0) {
            _ATipo = TzTipo::SemDados;
            return true;
        }
        // Trocado por um atalho depois da leitura da pasta: vale o alvo.
        if (!S_ISLNK(_AInfo.st_mode)) {
            if (!TipoDoStat(_AInfo, pasta))
                return false;
            _ATipo = pasta ? TzTipo::Pasta : TzTipo::Arquivo;
            return true;
        }
    }
    if (_AEntrada->d_type != DT_REG && _AEntrada->d_type != DT_LNK && _AEntrada->d_type != DT_UNKNOWN)
        return false;
    if (::fstatat(_APasta, _AEntrada->d_name, &_AInfo, 0) != 0 || !TipoDoStat(_AInfo, pasta))
        return false;
    _ATipo = pasta ? TzTipo::Pasta : TzTipo::Arquivo;
    return true;
}

bool TzRegrasBusca::Filtrado(const QString &_ANome) const
{
    return (!FIncluir.Vazia() && !FIncluir.Casa(_ANome)) || (!FExcluir.Vazia() && FExcluir.Casa(_ANome));
}

void ContarEAtender(int *_AContador)
{
    if (!_AContador)
        return;
    ++*_AContador;
    if (*_AContador % 20 == 0 && QCoreApplication::instance())
        QCoreApplication::processEvents();
}
