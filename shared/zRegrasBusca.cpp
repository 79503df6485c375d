#include "shared/zRegrasBusca.h"

#include "platform/zNomesSistema.h"
#include "shared/zListarArquivos.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cerrno>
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

TzRegrasBusca::TzRegrasBusca(const QString &_AIncluir, const QString &_AExcluir, bool _APrecisaDoStat, bool _APegarData,
                             bool _AAtalhos)
    : FIncluir(_AIncluir, u';', false),
      FExcluir(_AExcluir, u';', false),
      FPrecisaDoStat(_APrecisaDoStat),
      FPegarData(_APegarData),
      FAtalhos(_AAtalhos)
{
    const QString nome = _AIncluir.trimmed();
    if (!nome.isEmpty() && !nome.contains(u'*') && !nome.contains(u'?') && !nome.contains(u';')
        && !nome.startsWith(u'>'))
        FNomeDaLinha = nome;
}

DIR *TzRegrasBusca::AbrirPasta(int _APai, const char *_ANome, const TzNoDescida *_ADescida, TzIdPasta &_AId,
                               int &_AErro)
{
    _AErro = 0;
    const int fd = ::openat(_APai, _ANome, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        _AErro = errno;
        return nullptr;
    }
    struct stat propria;
    if (::fstat(fd, &propria) != 0) {
        _AErro = errno;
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
    if (!d) {
        _AErro = errno;
        ::close(fd);
    }
    return d;
}

QString TzRegrasBusca::ComBarra(QString _ADir)
{
    if (!_ADir.isEmpty() && !_ADir.endsWith(u'/'))
        _ADir += u'/';
    return _ADir;
}

bool TzRegrasBusca::Avaliar(int _APasta, const dirent *_AEntrada, const QString &_ADir, bool _APartida,
                            TzAchado &_AAchado) const
{
    const char *n = _AEntrada->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
        return false;
    // Os bytes do nome como vieram: um nome em Latin-1 abre de novo o mesmo arquivo.
    const QString nome = zNomesSistema::Decodificar(n);
    // Um arquivo que as máscaras tiram não precisa de stat, quando o tipo veio da pasta.
    const bool filtrado = Filtrado(nome);
    if (filtrado && _AEntrada->d_type == DT_REG)
        return false;
    // O que o usuário nomeou na linha vale pelo alvo; o que a busca acha dentro, não.
    const bool seguir = !FAtalhos || (_APartida && !FNomeDaLinha.isEmpty() && !filtrado);
    TzTipo tipo;
    struct stat info;
    if (!Classificar(_APasta, _AEntrada, seguir, tipo, info))
        return false;
    // Só pastas, arquivos comuns e (sem seguir) atalhos: seguido, um atalho quebrado não tem
    // dados, e ler um pipe ou dispositivo travaria quem for empacotar.
    _AAchado.Tipo = tipo == TzTipo::Pasta    ? TzTipoAchado::Pasta
                    : tipo == TzTipo::Atalho ? TzTipoAchado::Atalho
                                             : TzTipoAchado::Arquivo;
    _AAchado.SoDescida = false;
    if (filtrado) {
        if (!_AAchado.Pasta())
            return false;
        if (!FExcluir.Vazia() && FExcluir.Casa(u'/' + nome + u'/'))
            return false;
        _AAchado.SoDescida = true;
    }
    // Do tamanho exato: a lista fica com todos os caminhos até o fim do zip.
    _AAchado.Caminho.clear();
    _AAchado.Caminho.reserve(_ADir.size() + nome.size());
    _AAchado.Caminho.append(_ADir).append(nome);
    if (_AAchado.Pasta())
        _AAchado.Numero = 0;
    else if (tipo == TzTipo::Atalho)
        _AAchado.Numero = FPrecisaDoStat ? int64_t(info.st_size) : 0;
    else if (FPegarData)
        _AAchado.Numero = DataHoraDos(tipo == TzTipo::SemDados ? QDateTime() : Data(info));
    else
        _AAchado.Numero = tipo == TzTipo::SemDados ? 0 : int64_t(info.st_size);
    return true;
}

// O tipo da entrada; com _ASeguir, um atalho para um arquivo ou pasta vale pelo alvo, sem ele
// é um atalho. Falso para o que não é pasta nem arquivo comum (nem atalho, sem seguir).
bool TzRegrasBusca::Classificar(int _APasta, const dirent *_AEntrada, bool _ASeguir, TzTipo &_ATipo,
                                struct stat &_AInfo) const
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
        // Trocado por um atalho depois da leitura da pasta: vale o alvo, quando se segue.
        if (!S_ISLNK(_AInfo.st_mode)) {
            if (!TipoDoStat(_AInfo, pasta))
                return false;
            _ATipo = pasta ? TzTipo::Pasta : TzTipo::Arquivo;
            return true;
        }
    }
    if (_AEntrada->d_type != DT_REG && _AEntrada->d_type != DT_LNK && _AEntrada->d_type != DT_UNKNOWN)
        return false;
    if (!_ASeguir && ::fstatat(_APasta, _AEntrada->d_name, &_AInfo, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISLNK(_AInfo.st_mode)) {
        _ATipo = TzTipo::Atalho;
        return true;
    }
    if (!_ASeguir && _AEntrada->d_type == DT_LNK)
        return false;
    if (::fstatat(_APasta, _AEntrada->d_name, &_AInfo, _ASeguir ? 0 : AT_SYMLINK_NOFOLLOW) != 0
        || !TipoDoStat(_AInfo, pasta))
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
