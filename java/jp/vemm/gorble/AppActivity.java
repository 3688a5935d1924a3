package jp.vemm.gorble;

import java.io.BufferedReader;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.StringReader;
import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashMap;
import java.util.HashSet;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeMap;
import java.util.concurrent.Executors;
import java.util.concurrent.RejectedExecutionException;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.ThreadFactory;
import java.util.concurrent.TimeUnit;

/**
 * Headless stand-in of the game's activity. It answers the native side's static calls as a
 * device would (videos load and reward, uploads land in a local object-storage folder, the
 * ranking service answers JSON), records every call, and can be scripted or told to fail
 * through the static setters below. Asynchronous results come back through the native
 * callbacks on a Java thread of its own, after a short delay.
 */
public final class AppActivity {
    /** Path of the game's shared library, loaded by this class so its natives resolve. */
    public static final String PROP_NATIVE_LIB = "gorble.native.lib";
    /** Object-storage folder: an upload is stored at folder/keyPrefix/fileName. */
    public static final String PROP_STORE_DIR = "gorble.store.dir";
    /** Delay of the asynchronous results, milliseconds. */
    public static final String PROP_CALLBACK_DELAY_MS = "gorble.callback.delay.ms";
    /** Version text getVerString answers. */
    public static final String PROP_APP_VERSION = "gorble.app.version";
    /** Leaderboard file read at start and by resetAll: one scriptBoard command a line. */
    public static final String PROP_LEADERBOARD = "gorble.leaderboard";

    /** Failure modes of setFailMode. */
    public static final int MODE_NORMAL = 0;
    /** The call fails as it would on a device (failure code, error reply, null, false). */
    public static final int MODE_FAIL = 1;
    /** The call throws an IllegalStateException into the native caller. */
    public static final int MODE_THROW = 2;

    public static final int AD_LOADED = 100;
    public static final int AD_LOAD_FAILED = 101;
    public static final int AD_STARTED = 102;
    public static final int AD_START_FAILED = 103;
    public static final int AD_FINISHED = 104;
    public static final int AD_REWARDED = 105;
    public static final int AD_REWARD_CANCELED = 106;

    public static final int UPLOAD_OK = 0;
    public static final int UPLOAD_FAILED = 1;

    private static final long DEFAULT_DELAY_MS = 30;
    private static final int MAX_RECORDED = 20000;
    private static final String DEFAULT_USER_NAME = "ぺるの";

    private static final Object LOCK = new Object();
    private static final List<String> recorded = new ArrayList<>();
    private static final Map<String, Integer> modes = new HashMap<>();
    private static final Map<String, String> stringResults = new HashMap<>();
    private static final Map<String, String> scriptedReplies = new HashMap<>();
    private static final Set<String> installedApps = new HashSet<>();
    // board id -> player name -> score; the player's own scores live in ownScores
    private static final Map<String, Map<String, Long>> boards = new LinkedHashMap<>();
    private static final Map<String, Long> ownScores = new LinkedHashMap<>();
    // boards whose event is over: sent scores are no longer taken
    private static final Set<String> closedBoards = new HashSet<>();
    private static final Map<Integer, String> notifications = new TreeMap<>();
    private static String userName;
    private static String storeDir;
    private static long delayMs;
    private static double accelerometer;
    private static boolean videoLoaded;
    private static int[] videoShowCodes;
    private static int reviewAnswer;
    private static boolean subscribed;
    private static String nativeLibraryError = "";

    private static final Object IDLE = new Object();
    private static int pendingTasks;
    // no lambda here: the class initialiser runs at every start, and a first lambda costs its bootstrap
    private static final ScheduledExecutorService callbacks = Executors.newSingleThreadScheduledExecutor(new ThreadFactory() {
        @Override
        public Thread newThread(Runnable r) {
            Thread t = new Thread(r, "gorble-java-callbacks");
            t.setDaemon(true);
            return t;
        }
    });

    static {
        resetAll();
        String lib = System.getProperty(PROP_NATIVE_LIB);
        if (lib != null && !lib.isEmpty()) {
            try {
                System.load(lib);
            } catch (Throwable t) {
                // keep the class usable: the callbacks then fail with UnsatisfiedLinkError, recorded
                nativeLibraryError = t.toString();
                System.err.println("AppActivity: " + nativeLibraryError);
            }
        }
    }

    private AppActivity() {}

    // ---- native callbacks (the game library's entry points) -------------------------------

    public static native void cbShare();
    public static native void cbReview(int answer);
    public static native void cbAd(int code);
    public static native void cbAws(int result);
    public static native void cbSendRanking(String json);
    public static native void cbGetRankingList(String json);
    public static native void cbGetRankingDetail(String json);

    // ---- video and interstitial ads -------------------------------------------------------

    public static void loadAdstirVideo() {
        if (enter("loadAdstirVideo") == MODE_FAIL) {
            synchronized (LOCK) { videoLoaded = false; }
            later("cbAd", () -> cbAd(AD_LOAD_FAILED));
            return;
        }
        synchronized (LOCK) { videoLoaded = true; }
        later("cbAd", () -> cbAd(AD_LOADED));
    }

    public static void showAdstirVideo() {
        final int mode = enter("showAdstirVideo");
        final int[] codes;
        synchronized (LOCK) {
            // the network reloads by itself after a shown video, so a loaded video stays loaded
            codes = mode == MODE_FAIL || !videoLoaded ? new int[] {AD_START_FAILED} : videoShowCodes.clone();
        }
        later("cbAd", () -> {
            for (int code : codes) cbAd(code);
        });
    }

    public static void showAdMobInterstitial(int placement) {
        enter("showAdMobInterstitial", placement);
    }

    // ---- object storage -------------------------------------------------------------------

    public static void uploadToS3(String keyPrefix, String fileName, String localPath) {
        final int mode = enter("uploadToS3", keyPrefix, fileName, localPath);
        final String root;
        synchronized (LOCK) { root = storeDir; }
        later("cbAws", () -> {
            int result = UPLOAD_FAILED;
            if (mode != MODE_FAIL) {
                String error = store(root, keyPrefix, fileName, localPath);
                if (error == null) result = UPLOAD_OK;
                else record("uploadFailed", error);
            }
            cbAws(result);
        });
    }

    /** Copies the file to root/keyPrefix/fileName; null on success, else the reason. */
    private static String store(String root, String keyPrefix, String fileName, String localPath) {
        if (root == null || root.isEmpty()) return "no store folder";
        if (keyPrefix == null || fileName == null || localPath == null) return "null argument";
        if (keyPrefix.startsWith("/") || fileName.isEmpty()) return "bad key";
        try {
            Path base = Paths.get(root).toAbsolutePath().normalize();
            Path target = base.resolve(keyPrefix).resolve(fileName).normalize();
            // a key must not leave the store (".." segments, absolute parts)
            if (!target.startsWith(base) || target.equals(base)) return "key outside the store";
            Files.createDirectories(target.getParent());
            Path tmp = target.resolveSibling(target.getFileName() + ".part");
            Files.copy(Paths.get(localPath), tmp, StandardCopyOption.REPLACE_EXISTING);
            Files.move(tmp, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
            return null;
        } catch (IOException | RuntimeException e) {
            return e.toString();
        }
    }

    // ---- common: apps, analytics, dialogs, device information -----------------------------

    public static boolean isInstalledApp(String packageName) {
        if (enter("isInstalledApp", packageName) == MODE_FAIL) return false;
        synchronized (LOCK) { return installedApps.contains(packageName); }
    }

    public static void trackInAppActivity(String event, String screen) {
        enter("trackInAppActivity", event, screen);
    }

    public static void sendScreen(String screen) {
        enter("sendScreen", screen);
    }

    public static void sendEvent(String category, String action, String label) {
        enter("sendEvent", category, action, label);
    }

    public static void showMsg(String message) {
        enter("showMsg", message);
    }

    public static void showMsgReview(String t1, String t2, String t3, String t4, String t5) {
        if (enter("showMsgReview", t1, t2, t3, t4, t5) == MODE_FAIL) return;
        final int answer;
        synchronized (LOCK) { answer = reviewAnswer; }
        later("cbReview", () -> cbReview(answer));
    }

    public static String getVerString() { return stringResult("getVerString"); }
    public static String getUserAgent() { return stringResult("getUserAgent"); }
    public static String getBundleId() { return stringResult("getBundleId"); }
    public static String getOSVersion() { return stringResult("getOSVersion"); }
    public static String getDeviceModel() { return stringResult("getDeviceModel"); }
    public static String getUserIdentifiers() { return stringResult("getUserIdentifiers"); }

    public static void onShowIndicator(String text) {
        enter("onShowIndicator", text);
    }

    public static void onHideIndicator() {
        enter("onHideIndicator");
    }

    public static void trackNewUserFunnel(String a, String b) {
        enter("trackNewUserFunnel", a, b);
    }

    // ---- ranking service ------------------------------------------------------------------

    public static void presentRanking() {
        enter("presentRanking");
    }

    public static void presentRanking(String id) {
        enter("presentRanking", id);
    }

    public static void updateUserName(String name) {
        if (enter("updateUserName", name) == MODE_FAIL || name == null) return;
        synchronized (LOCK) { userName = name; }
    }

    public static void getRankingList() {
        final int mode = enter("getRankingList");
        final String reply;
        synchronized (LOCK) {
            reply = reply("getRankingList", mode, AppActivity::ownRanksJson);
        }
        later("cbGetRankingList", () -> cbGetRankingList(reply));
    }

    public static void sendRanking(String id, long score) {
        final int mode = enter("sendRanking", id, score);
        final String reply;
        synchronized (LOCK) {
            if (mode != MODE_FAIL && id != null && !closedBoards.contains(id)) ownScores.put(id, score);
            reply = reply("sendRanking", mode, () -> "{\"ranking\":{\"id\":" + json(id) + "},\"order\":" + ownOrderJson(id) + "}");
        }
        later("cbSendRanking", () -> cbSendRanking(reply));
    }

    public static void getRankingDetail(String id, int count) {
        final int mode = enter("getRankingDetail", id, count);
        final String reply;
        synchronized (LOCK) {
            reply = reply("getRankingDetail", mode, () -> boardJson(id, count));
        }
        later("cbGetRankingDetail", () -> cbGetRankingDetail(reply));
    }

    // ---- local notifications --------------------------------------------------------------

    public static void onInitNotification() {
        enter("onInitNotification");
    }

    public static void onRegisterNotificationOnce(float delaySeconds, String text, int id) {
        if (enter("onRegisterNotificationOnce", delaySeconds, text, id) == MODE_FAIL) return;
        synchronized (LOCK) { notifications.put(id, text); }
    }

    public static void onCancelAll(int kind) {
        if (enter("onCancelAll", kind) == MODE_FAIL) return;
        synchronized (LOCK) { notifications.clear(); }
    }

    public static void onSetSubscription(boolean on) {
        if (enter("onSetSubscription", on) == MODE_FAIL) return;
        synchronized (LOCK) { subscribed = on; }
    }

    // ---- accelerometer --------------------------------------------------------------------

    public static void startAccelerometer() {
        enter("startAccelerometer");
    }

    public static double getAccelerometerParameter() {
        if (enter("getAccelerometerParameter") == MODE_FAIL) return 0.0;
        synchronized (LOCK) { return accelerometer; }
    }

    // ---- sharing --------------------------------------------------------------------------

    public static void onShareTwitter(String text, String imagePath) {
        share("onShareTwitter", text, imagePath);
    }

    public static void onShareFacebook(String text, String imagePath) {
        share("onShareFacebook", text, imagePath);
    }

    public static void onShareLine(String text, String imagePath) {
        share("onShareLine", text, imagePath);
    }

    public static void onSaveImageToPhotos(String path) {
        enter("onSaveImageToPhotos", path);
    }

    private static void share(String method, String text, String imagePath) {
        // a share that fails (or is cancelled) reports nothing
        if (enter(method, text, imagePath) == MODE_FAIL) return;
        later("cbShare", AppActivity::cbShare);
    }

    // ---- scripting and inspection (tests, the headless host) ------------------------------

    /** Back to the start state: no records, no failures, default answers, empty boards. */
    public static void resetAll() {
        synchronized (LOCK) {
            recorded.clear();
            modes.clear();
            scriptedReplies.clear();
            installedApps.clear();
            boards.clear();
            ownScores.clear();
            closedBoards.clear();
            notifications.clear();
            stringResults.clear();
            stringResults.put("getVerString", System.getProperty(PROP_APP_VERSION, "1.0.0"));
            stringResults.put("getUserAgent", "Mozilla/5.0 (Linux; Android 10; Headless) AppleWebKit/537.36 (KHTML, like Gecko) Mobile");
            stringResults.put("getBundleId", "jp.vemm.gorble");
            stringResults.put("getOSVersion", "10");
            stringResults.put("getDeviceModel", "Headless");
            stringResults.put("getUserIdentifiers", "6f1c2e3a-0b4d-4c5e-9f60-7a8b9c0d1e2f");
            userName = DEFAULT_USER_NAME;
            storeDir = System.getProperty(PROP_STORE_DIR, "");
            delayMs = parseDelay(System.getProperty(PROP_CALLBACK_DELAY_MS));
            accelerometer = 0.0;
            videoLoaded = false;
            videoShowCodes = new int[] {AD_STARTED, AD_REWARDED, AD_FINISHED};
            reviewAnswer = 0;
            subscribed = false;
        }
        String board = System.getProperty(PROP_LEADERBOARD, "");
        if (!board.isEmpty()) {
            String error = loadBoardFile(board);
            if (!error.isEmpty()) System.err.println("AppActivity: " + error);
        }
    }

    public static void setFailMode(String method, int mode) {
        synchronized (LOCK) {
            if (mode == MODE_NORMAL) modes.remove(method);
            else modes.put(method, mode);
        }
    }

    /** Result of a text getter (getVerString, getUserAgent, ...); null makes it answer null. */
    public static void setStringResult(String method, String value) {
        synchronized (LOCK) { stringResults.put(method, value); }
    }

    /** Reply text of getRankingList, sendRanking or getRankingDetail, sent as is; null clears. */
    public static void setScriptedReply(String method, String text) {
        synchronized (LOCK) {
            if (text == null) scriptedReplies.remove(method);
            else scriptedReplies.put(method, text);
        }
    }

    /** Another player's score on a board. */
    public static void setBoardEntry(String boardId, String name, long score) {
        synchronized (LOCK) { boardOf(boardId).put(name, score); }
    }

    /**
     * One leaderboard command; "" when it was taken, else what is wrong with it.
     * player BOARD NAME SCORE | crowd BOARD COUNT TOP STEP | score BOARD SCORE | rank BOARD RANK | name NAME |
     * end BOARD | clear BOARD
     */
    public static String scriptBoard(String line) {
        if (line == null) return "no command";
        String text = line.trim();
        if (text.isEmpty() || text.startsWith("#")) return "";
        String[] w = words(text);
        try {
            synchronized (LOCK) {
                switch (w[0]) {
                    case "player":
                        if (w.length != 4) return "want: player BOARD NAME SCORE";
                        boardOf(w[1]).put(w[2], Long.parseLong(w[3]));
                        return "";
                    case "crowd": {
                        if (w.length != 5) return "want: crowd BOARD COUNT TOP STEP";
                        int count = Integer.parseInt(w[2]);
                        long top = Long.parseLong(w[3]);
                        long step = Long.parseLong(w[4]);
                        if (count < 0 || count > 100000) return "crowd: COUNT must be 0..100000";
                        Map<String, Long> others = boardOf(w[1]);
                        for (int i = 0; i < count; ++i) others.put(crowdName(i + 1), Math.max(0, top - step * i));
                        return "";
                    }
                    case "score":
                        if (w.length != 3) return "want: score BOARD SCORE";
                        ownScores.put(w[1], Long.parseLong(w[2]));
                        return "";
                    case "rank": {
                        if (w.length != 3) return "want: rank BOARD RANK";
                        int rank = Integer.parseInt(w[2]);
                        if (rank < 1) return "rank: RANK must be 1 or more";
                        List<Long> others = new ArrayList<>();
                        Map<String, Long> board = boards.get(w[1]);
                        if (board != null) others.addAll(board.values());
                        others.sort(Comparator.reverseOrder());
                        // exactly rank-1 others score higher than the player
                        long score;
                        if (rank == 1) score = others.isEmpty() ? 1 : others.get(0) + 1;
                        else if (rank - 1 > others.size()) return "rank: the board has " + others.size() + " other players";
                        else if (rank - 1 == others.size()) score = others.get(rank - 2) - 1;
                        else score = others.get(rank - 1);
                        if (score < 0 || (rank > 1 && others.get(rank - 2) <= score))
                            return "rank: place " + rank + " is shared on " + w[1];
                        ownScores.put(w[1], score);
                        return "";
                    }
                    case "name":
                        if (w.length < 2) return "want: name NAME";
                        userName = text.substring(4).trim();
                        return "";
                    case "end":
                        if (w.length != 2) return "want: end BOARD";
                        closedBoards.add(w[1]);
                        return "";
                    case "clear":
                        if (w.length != 2) return "want: clear BOARD";
                        boards.remove(w[1]);
                        ownScores.remove(w[1]);
                        closedBoards.remove(w[1]);
                        return "";
                    default:
                        return "unknown leaderboard command: " + w[0];
                }
            }
        } catch (NumberFormatException e) {
            return "not a number in: " + text;
        }
    }

    // The sample board is read by the class initialiser at every start: the helpers below keep
    // that path off the formatter, regular expressions, lambdas and the file channels, whose
    // first use loads and initialises far more than the board itself costs.

    // the words of a trimmed line, split at runs of the blanks of the pattern \s
    private static String[] words(String text) {
        List<String> out = new ArrayList<>();
        int i = 0;
        while (i < text.length()) {
            int end = i;
            while (end < text.length() && !isBlank(text.charAt(end))) ++end;
            out.add(text.substring(i, end));
            i = end;
            while (i < text.length() && isBlank(text.charAt(i))) ++i;
        }
        return out.toArray(new String[0]);
    }

    private static boolean isBlank(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\u000B' || c == '\f' || c == '\r';
    }

    // "player_001" ... "player_999", then "player_1000" and on
    private static String crowdName(int n) {
        String digits = Integer.toString(n);
        StringBuilder sb = new StringBuilder("player_");
        for (int k = digits.length(); k < 3; ++k) sb.append('0');
        return sb.append(digits).toString();
    }

    // caller holds LOCK
    private static Map<String, Long> boardOf(String id) {
        Map<String, Long> board = boards.get(id);
        if (board == null) {
            board = new LinkedHashMap<>();
            boards.put(id, board);
        }
        return board;
    }

    // the lines of a UTF-8 file as Files.readAllLines gives them (malformed bytes fail)
    private static List<String> readLines(String path) throws IOException {
        byte[] bytes;
        try (FileInputStream in = new FileInputStream(path)) {
            bytes = in.readAllBytes();
        }
        String text = StandardCharsets.UTF_8.newDecoder().decode(ByteBuffer.wrap(bytes)).toString();
        List<String> lines = new ArrayList<>();
        try (BufferedReader reader = new BufferedReader(new StringReader(text))) {
            for (String line = reader.readLine(); line != null; line = reader.readLine()) lines.add(line);
        }
        return lines;
    }

    /** Every command of a leaderboard file; "" when all were taken, else the first fault. */
    public static String loadBoardFile(String path) {
        List<String> lines;
        try {
            lines = readLines(path);
        } catch (IOException | RuntimeException e) {
            return "leaderboard " + path + ": " + e;
        }
        for (int i = 0; i < lines.size(); ++i) {
            String error = scriptBoard(lines.get(i));
            if (!error.isEmpty()) return path + ":" + (i + 1) + ": " + error;
        }
        return "";
    }

    public static void setInstalledApp(String packageName, boolean installed) {
        synchronized (LOCK) {
            if (installed) installedApps.add(packageName);
            else installedApps.remove(packageName);
        }
    }

    public static void setAccelerometerValue(double value) {
        synchronized (LOCK) { accelerometer = value; }
    }

    public static void setStoreDir(String dir) {
        synchronized (LOCK) { storeDir = dir == null ? "" : dir; }
    }

    public static void setCallbackDelayMs(long ms) {
        synchronized (LOCK) { delayMs = Math.max(0, ms); }
    }

    public static void setVideoLoaded(boolean loaded) {
        synchronized (LOCK) { videoLoaded = loaded; }
    }

    /** Codes a shown video reports, in order, comma separated ("102,105,104"). */
    public static void setVideoShowCodes(String csv) {
        List<Integer> codes = new ArrayList<>();
        for (String part : csv.split(",")) {
            String p = part.trim();
            if (!p.isEmpty()) codes.add(Integer.parseInt(p));
        }
        synchronized (LOCK) { videoShowCodes = codes.stream().mapToInt(Integer::intValue).toArray(); }
    }

    public static void setReviewAnswer(int answer) {
        synchronized (LOCK) { reviewAnswer = answer; }
    }

    /** Every call so far, oldest first: "method|arg|arg...". */
    public static String[] recordedCalls() {
        synchronized (LOCK) { return recorded.toArray(new String[0]); }
    }

    public static void clearRecorded() {
        synchronized (LOCK) { recorded.clear(); }
    }

    public static int recordedCount(String method) {
        int n = 0;
        synchronized (LOCK) {
            for (String r : recorded)
                if (isCallOf(r, method)) ++n;
        }
        return n;
    }

    /** The last record of the method, null when none. */
    public static String lastCall(String method) {
        synchronized (LOCK) {
            for (int i = recorded.size() - 1; i >= 0; --i)
                if (isCallOf(recorded.get(i), method)) return recorded.get(i);
        }
        return null;
    }

    public static int pendingNotificationCount() {
        synchronized (LOCK) { return notifications.size(); }
    }

    public static boolean isSubscribed() {
        synchronized (LOCK) { return subscribed; }
    }

    public static String userName() {
        synchronized (LOCK) { return userName; }
    }

    public static String nativeLibraryError() {
        return nativeLibraryError;
    }

    /** Waits until every queued callback has run; false when timeoutMs ran out first. */
    public static boolean awaitIdle(long timeoutMs) {
        long deadline = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(timeoutMs);
        synchronized (IDLE) {
            while (pendingTasks > 0) {
                long left = TimeUnit.NANOSECONDS.toMillis(deadline - System.nanoTime());
                if (left <= 0) return false;
                try {
                    IDLE.wait(left);
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                    return false;
                }
            }
        }
        return true;
    }

    /**
     * Stops the callback thread for good (the host calls it before exiting): callbacks already
     * queued still run, later ones are dropped. False when they did not end within timeoutMs.
     */
    public static boolean shutdown(long timeoutMs) {
        callbacks.shutdown();
        try {
            return callbacks.awaitTermination(timeoutMs, TimeUnit.MILLISECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return false;
        }
    }

    // ---- inside ---------------------------------------------------------------------------

    private static boolean isCallOf(String record, String method) {
        return record.equals(method) || record.startsWith(method + "|");
    }

    private static void record(String method, Object... args) {
        StringBuilder sb = new StringBuilder(method);
        for (Object a : args) sb.append('|').append(a);
        synchronized (LOCK) {
            if (recorded.size() >= MAX_RECORDED) recorded.subList(0, MAX_RECORDED / 2).clear();
            recorded.add(sb.toString());
        }
    }

    /** Records the call and returns its failure mode; throws in MODE_THROW. */
    private static int enter(String method, Object... args) {
        record(method, args);
        int mode;
        synchronized (LOCK) { mode = modes.getOrDefault(method, MODE_NORMAL); }
        if (mode == MODE_THROW) throw new IllegalStateException("stand-in told to throw: " + method);
        return mode;
    }

    private static String stringResult(String method) {
        if (enter(method) == MODE_FAIL) return null;
        synchronized (LOCK) { return stringResults.get(method); }
    }

    private interface Text {
        String make();
    }

    // caller holds LOCK
    private static String reply(String method, int mode, Text normal) {
        if (mode == MODE_FAIL) return "{\"error\":{\"code\":\"503\",\"message\":\"ranking service unavailable\"}}";
        String scripted = scriptedReplies.get(method);
        return scripted != null ? scripted : normal.make();
    }

    private static void later(String what, Runnable task) {
        final long delay;
        synchronized (LOCK) { delay = delayMs; }
        synchronized (IDLE) { ++pendingTasks; }
        try {
            callbacks.schedule(() -> {
                try {
                    task.run();
                } catch (Throwable t) {
                    record("error", what, t.toString());
                } finally {
                    synchronized (IDLE) {
                        if (--pendingTasks == 0) IDLE.notifyAll();
                    }
                }
            }, delay, TimeUnit.MILLISECONDS);
        } catch (RejectedExecutionException e) {
            synchronized (IDLE) {
                if (--pendingTasks == 0) IDLE.notifyAll();
            }
        }
    }

    private static long parseDelay(String text) {
        if (text == null) return DEFAULT_DELAY_MS;
        try {
            return Math.max(0, Long.parseLong(text.trim()));
        } catch (NumberFormatException e) {
            return DEFAULT_DELAY_MS;
        }
    }

    private static final class Entry {
        final String name;
        final long score;
        final boolean own;

        Entry(String name, long score, boolean own) {
            this.name = name;
            this.score = score;
            this.own = own;
        }
    }

    // caller holds LOCK; highest score first, the player's own entry first among equals
    private static List<Entry> board(String id) {
        List<Entry> entries = new ArrayList<>();
        Map<String, Long> others = boards.get(id);
        if (others != null)
            for (Map.Entry<String, Long> e : others.entrySet()) entries.add(new Entry(e.getKey(), e.getValue(), false));
        Long own = ownScores.get(id);
        if (own != null) entries.add(new Entry(userName, own, true));
        entries.sort(Comparator.comparingLong((Entry e) -> -e.score).thenComparing(e -> !e.own));
        return entries;
    }

    // equal scores share a rank
    private static int rankOf(List<Entry> entries, long score) {
        int higher = 0;
        for (Entry e : entries)
            if (e.score > score) ++higher;
        return higher + 1;
    }

    private static String orderJson(int rank, String name, long score) {
        return "{\"rank\":" + json(Integer.toString(rank)) + ",\"name\":" + json(name) + ",\"score\":" + json(Long.toString(score)) + "}";
    }

    // caller holds LOCK
    private static String ownOrderJson(String id) {
        Long own = ownScores.get(id);
        if (own == null) return "{}";
        return orderJson(rankOf(board(id), own), userName, own);
    }

    // caller holds LOCK
    private static String ownRanksJson() {
        Set<String> ids = new java.util.LinkedHashSet<>(boards.keySet());
        ids.addAll(ownScores.keySet());
        StringBuilder sb = new StringBuilder("{\"rankings\":[");
        boolean first = true;
        for (String id : ids) {
            if (!first) sb.append(',');
            first = false;
            sb.append("{\"ranking\":{\"id\":").append(json(id)).append("},\"order\":").append(ownOrderJson(id)).append('}');
        }
        return sb.append("]}").toString();
    }

    // caller holds LOCK
    private static String boardJson(String id, int count) {
        List<Entry> entries = board(id);
        StringBuilder sb = new StringBuilder("{\"ranking\":{\"id\":").append(json(id)).append("},\"orders\":[");
        for (int i = 0; i < entries.size() && i < count; ++i) {
            Entry e = entries.get(i);
            if (i > 0) sb.append(',');
            sb.append(orderJson(rankOf(entries, e.score), e.name, e.score));
        }
        return sb.append("]}").toString();
    }

    private static String json(String s) {
        if (s == null) return "null";
        StringBuilder sb = new StringBuilder("\"");
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            switch (c) {
                case '"': sb.append("\\\""); break;
                case '\\': sb.append("\\\\"); break;
                case '\n': sb.append("\\n"); break;
                case '\r': sb.append("\\r"); break;
                case '\t': sb.append("\\t"); break;
                default:
                    if (c < 0x20) sb.append(String.format("\\u%04x", (int) c));
                    else sb.append(c);
            }
        }
        return sb.append('"').toString();
    }
}
