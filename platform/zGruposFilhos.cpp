/*
 * Tracks child process groups in a fixed table of atomic slots, so that a signal handler can kill
 * them without a lock. Registrar puts a leader in a slot; Soltar frees the slot and reaps the
 * leader, or flips the number to negative while others remain in the group. EncerrarTodos and
 * EncerrarNoSinal walk the same table at the end.
 */
#include "platform/zGruposFilhos.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Vagas sem trava, lidas pelo tratador de sinal: >0 filho vivo, <0 líder guardado (zumbi).
constexpr std::size_t Vagas = 512;
std::array<std::atomic<pid_t>, Vagas> GGrupos{};
std::atomic<bool> GEncerrando{false};

// The signal handler touches these atomics; one built on a lock could deadlock if the signal
// interrupted its holder.
static_assert(std::atomic<pid_t>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

void Recolher(pid_t _APid)
{
    while (::waitpid(_APid, nullptr, 0) < 0 && errno == EINTR) {}
}

// The second kill reaches a child that has not yet become leader of its own group, when no group
// has that number.
void MatarGrupo(pid_t _ALider) noexcept
{
    ::kill(-_ALider, SIGKILL);
    ::kill(_ALider, SIGKILL);
}

std::atomic<pid_t> *Vaga(pid_t _AValor)
{
    for (auto &v : GGrupos)
        if (v.load() == _AValor)
            return &v;
    return nullptr;
}

// Grupo e estado de /proc/<pid>/stat ("pid (nome) estado ppid pgrp ..."); o nome pode ter ")".
bool LerGrupo(const char *_APid, pid_t &_AGrupo, char &_AEstado)
{
    char caminho[64];
    std::snprintf(caminho, sizeof caminho, "/proc/%s/stat", _APid);
    const int fd = ::open(caminho, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char b[1024];
    const ssize_t n = ::read(fd, b, sizeof b - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    b[n] = '\0';
    // The search runs from the end: in "42 (a) b) S 1 40" the last ")" leaves " S 1 40", hence
    // state S and group 40.
    const char *fim = std::strrchr(b, ')');
    int ppid = 0, grupo = 0;
    if (!fim || std::sscanf(fim + 1, " %c %d %d", &_AEstado, &ppid, &grupo) != 3)
        return false;
    _AGrupo = grupo;
    return true;
}

} // namespace

namespace zGruposFilhos {

void Registrar(pid_t _ALider)
{
    // Sem vaga o grupo só não fica para depois: Soltar o encerra logo.
    for (auto &v : GGrupos) {
        pid_t livre = 0;
        if (v.compare_exchange_strong(livre, _ALider))
            break;
    }
    // Read after the slot is filled, while EncerrarNoSinal sets the flag before scanning: a child
    // that the scan misses is caught here.
    if (GEncerrando.load())
        MatarGrupo(_ALider);
}

bool GrupoTemOutros(pid_t _ALider)
{
    DIR *d = ::opendir("/proc");
    // Without /proc the group counts as occupied, so its leader is not reaped on a guess.
    if (!d)
        return true;
    bool outros = false;
    while (const dirent *e = ::readdir(d)) {
        if (e->d_name[0] < '1' || e->d_name[0] > '9')
            continue;
        if (std::atoi(e->d_name) == _ALider)
            continue;
        pid_t grupo = 0;
        char estado = 0;
        if (LerGrupo(e->d_name, grupo, estado) && grupo == _ALider && estado != 'Z' && estado != 'X') {
            outros = true;
            break;
        }
    }
    ::closedir(d);
    return outros;
}

void Soltar(pid_t _ALider, bool _AEncerrado)
{
    std::atomic<pid_t> *v = Vaga(_ALider);
    if (!_AEncerrado && GrupoTemOutros(_ALider)) {
        if (v) {
            // 4321 becomes -4321 and stays a zombie, which keeps the group number reserved.
            v->store(-_ALider);
            return;
        }
        MatarGrupo(_ALider);
    }
    // Cleared before the reaping: once reaped, the number may go to another process, and a signal
    // would kill that one through a stale slot.
    if (v)
        v->store(0);
    Recolher(_ALider);
}

void EncerrarTodos()
{
    for (auto &v : GGrupos) {
        const pid_t p = v.load();
        if (p == 0)
            continue;
        MatarGrupo(p > 0 ? p : -p);
        // Um filho vivo é recolhido por quem o espera; o guardado, aqui.
        if (p < 0) {
            v.store(0);
            Recolher(-p);
        }
    }
}

void EncerrarNoSinal() noexcept
{
    GEncerrando.store(true);
    for (auto &v : GGrupos) {
        const pid_t p = v.load();
        if (p != 0)
            MatarGrupo(p > 0 ? p : -p);
    }
}

} // namespace zGruposFilhos
