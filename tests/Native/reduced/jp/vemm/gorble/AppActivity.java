package jp.vemm.gorble;

import java.util.ArrayList;
import java.util.List;

/**
 * An older, reduced build of the activity: most bridge methods are missing and sendRanking
 * still takes an int score. Calls that reach it are recorded.
 */
public final class AppActivity {
    private static final List<String> calls = new ArrayList<>();

    private AppActivity() {}

    public static synchronized void sendRanking(String id, int score) {
        calls.add("sendRanking|" + id + "|" + score);
    }

    public static synchronized String getVerString() {
        calls.add("getVerString");
        return "0.9.0";
    }

    public static synchronized String[] recordedCalls() {
        return calls.toArray(new String[0]);
    }
}
